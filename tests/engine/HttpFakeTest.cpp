/*
 * Runs the client on canned answers instead of the network, with a virtual clock that moves when a
 * test steps a frame. A test routes addresses on the fake backend, sends requests through the
 * ordinary client and steps the host; callbacks run during those steps, never during send. Delays
 * can therefore be checked exactly and without real waiting. The fake comes from the client, so
 * the fixture destroys the client first and asks for the fake afterwards, and a test that switches
 * backends has to take the new pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/HttpFake.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

struct Answer {
  // A count and not a flag, so a callback that ran twice is noticed too.
  int calls = 0;
  bool succeed = false;
  long code = -1;
  std::string body;
  std::string error;
};

class HttpFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpClient::destroyInstance();
    // The routes and the client's settings start empty for each test, since both hang on the
    // client just created.
    fake = HttpClient::getInstance()->useFake();
  }
  void TearDown() override { HttpClient::destroyInstance(); }

  void send(const std::string& url, Answer& answer, const std::string& tag = "t") {
    eng::Ptr<HttpRequest> request = eng::makePtr<HttpRequest>();
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback([&answer](HttpClient*, HttpResponse* r) {
      ++answer.calls;
      answer.succeed = r->isSucceed();
      answer.code = r->getResponseCode();
      answer.body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
      answer.error = r->getErrorBuffer();
    });
    HttpClient::getInstance()->send(request);
  }

  // One frame of the engine's loop on the virtual clock.
  void frame(double dt) { host.step(dt); }

  eng::test::Host host;
  eng::HttpFake* fake = nullptr;
  eng::test::LogCapture logs;
};

TEST_F(HttpFakeTest, ARoutedAnswerArrivesOnceItsVirtualDelayHasPassed) {
  fake->route("http://time.example/now", 200, "1700000000", 0.5);
  Answer answer;
  send("http://time.example/now", answer, "GET Time");
  EXPECT_EQ(answer.calls, 0) << "never inside send";
  frame(0.25);
  frame(0.2);
  EXPECT_EQ(answer.calls, 0) << "0.45 s of a 0.5 s delay";
  // Brings the total to 0.5 s; the answer is due in the very frame in which the delay is reached.
  frame(0.05);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_TRUE(answer.succeed);
  EXPECT_EQ(answer.code, 200);
  EXPECT_EQ(answer.body, "1700000000");
  frame(1.0);
  EXPECT_EQ(answer.calls, 1) << "exactly once";
}

TEST_F(HttpFakeTest, RoutesMatchExactlyOrByTheLongestPrefix) {
  fake->route("http://img.example/*", 200, "any picture");
  fake->route("http://img.example/avatars/*", 200, "an avatar");
  fake->route("http://img.example/avatars/42", 404, "gone");
  fake->routeFailure("http://down.example/*", "could not connect");
  // The address ending in 42 fits three routes and the exact one wins; the one ending in 7 fits
  // two prefixes and the longer wins. A routed failure and an address without a route both give
  // code 0 and no body.
  const struct {
    const char* url;
    bool succeed;
    long code;
    const char* body;
  } cases[] = {
      {"http://img.example/cards/1.png", true, 200, "any picture"},
      {"http://img.example/avatars/7", true, 200, "an avatar"},
      {"http://img.example/avatars/42", false, 404, "gone"},
      {"http://down.example/x", false, 0, ""},
      {"http://unrouted.example/", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Answer answer;
    send(c.url, answer);
    // A step of no time is enough, because these routes were given no delay.
    frame(0.0);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.succeed, c.succeed);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.body, c.body);
    EXPECT_EQ(answer.error.empty(), c.succeed);
  }
  EXPECT_FALSE(logs.contains("unrouted.example")) << "failures are logged by tag, not by URL";
  // The tag is the default one of the send helper.
  EXPECT_TRUE(logs.contains("\"t\" failed"));
}

TEST_F(HttpFakeTest, ALaterRouteReplacesAndTheCapStillHolds) {
  fake->route("http://a.example/", 200, "old");
  fake->route("http://a.example/", 200, "new");
  HttpClient::getInstance()->setMaxBodyBytes(2);
  Answer answer;
  send("http://a.example/", answer);
  frame(0.0);
  EXPECT_FALSE(answer.succeed) << "\"new\" is over a 2-byte cap";
  EXPECT_TRUE(answer.body.empty());
  // The cap is raised to exactly the 3 bytes of the body, which shows that the limit itself is
  // allowed and that the route was really replaced.
  HttpClient::getInstance()->setMaxBodyBytes(3);
  Answer fits;
  send("http://a.example/", fits);
  frame(0.0);
  EXPECT_EQ(fits.body, "new");
}

TEST_F(HttpFakeTest, EveryRequestIsRecordedInOrder) {
  Answer a, b;
  send("http://x.example/1", a, "GET Image");
  send("http://x.example/2", b, "GET Time");
  // No frame has been stepped: requests are recorded when they are sent, not when they are
  // answered.
  const auto& sent = HttpClient::getInstance()->getSentRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].url, "http://x.example/1");
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].tag, "GET Image");
  EXPECT_EQ(sent[1].tag, "GET Time");
}

TEST_F(HttpFakeTest, AnswersOfABackendSwitchedAwayNeverArrive) {
  for (bool toAnotherFake : {true, false}) {
    SCOPED_TRACE(toAnotherFake ? "to another fake" : "to libcurl");
    fake = HttpClient::getInstance()->useFake();
    fake->route("http://time.example/now", 200, "old", 0.5);
    Answer before;
    send("http://time.example/now", before, "before");
    frame(0.25);
    Answer after;
    if (toAnotherFake) {
      fake = HttpClient::getInstance()->useFake();
      // The old answer has 0.25 s left at this point and the new one takes 0.25 s, so both would
      // fall due in the same frame; that is where a mix-up would show.
      fake->route("http://time.example/now", 200, "new", 0.25);
      send("http://time.example/now", after, "after");
    } else {
      HttpClient::getInstance()->useCurl();
    }
    // The request of the old backend no longer counts, so just the new one remains, or none after
    // the switch to libcurl.
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), toAnotherFake ? 1u : 0u);
    frame(0.25);  // the old answer's time and the new one's
    // A further second, so that an answer that is merely late would be caught as well.
    frame(1.0);
    EXPECT_EQ(before.calls, 0) << "the old backend's answer is dropped";
    if (toAnotherFake) {
      EXPECT_EQ(after.calls, 1);
      EXPECT_EQ(after.body, "new") << "the old answer never reaches a newer request";
    }
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u);
  }
}

TEST_F(HttpFakeTest, ACallbackMayClearItselfWhileItRuns) {
  // The usual way to break the cycle of a callback that holds its own request.
  fake->route("http://a.example/", 200, "body");
  eng::Ptr<HttpRequest> request = eng::makePtr<HttpRequest>();
  request->setUrl("http://a.example/");
  std::string seen;
  auto held = std::make_shared<std::string>("still alive after clearing");
  // The request holds the callback and the callback holds the request, so neither would be freed
  // without the clearing inside.
  request->setResponseCallback([&seen, held, request](HttpClient*, HttpResponse* r) {
    // This empties the stored callback while it is running. Its captures are read on the next
    // line, so the client has to keep the running callable alive until it returns.
    r->getHttpRequest()->setResponseCallback(nullptr);
    seen = *held + " " + request->getUrl();
  });
  HttpClient::getInstance()->send(request);
  // Gives up the test's own reference, so the request now lives through the client and the
  // callback's capture.
  request = nullptr;
  frame(0.0);
  EXPECT_EQ(seen, "still alive after clearing http://a.example/");
}

}  // namespace
