/*
 * Exercises the real HTTP client against small servers on the loopback interface: bodies, status
 * codes, time-outs, the size cap, redirects, threads and certificates. A request carries a
 * callback that copies the response into an Answer; the transfer runs off the test's thread, and
 * its result waits in the main-thread queue until the test drains it. The helpers therefore send
 * first and then play frames until the answer shows up or a deadline passes. The client and the
 * queue are shared by the process, so they are destroyed and cleared around the tests. An Answer
 * has to live until its callback has run or the client is gone.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "engine/test/LogCapture.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

// Five times the 0.3 s read time-out that the time-out test sets, so a slow answer cannot slip in
// under it, yet short enough that stopping the server does not take long.
constexpr int kSlowAnswerMillis = 1500;

// Holds each byte from 0 to 255 once, so a body cut at a NUL, changed in its line ends or mangled
// above 127 no longer compares equal.
std::string allByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  return bytes;
}

// What a callback saw.
struct Answer {
  bool arrived = false;
  bool succeed = false;
  // Starts at -1 because 0 is a real result: it is what the client reports when no status was
  // received.
  long code = -1;
  std::string body;
  std::string error;
  std::string tag;
  std::thread::id thread;
};

// The paths the loopback server answers.
void addRoutes(httplib::Server& server) {
  server.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(allByteValues(), "application/octet-stream");
  });
  server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSlowAnswerMillis));
    res.set_content("late", "text/plain");
  });
  server.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
    // A 200 with the first part of the body, then silence (a type the server does not
    // compress, so the part goes out at once).
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset,
                                                                    httplib::DataSink& sink) {
      // The first call sends 10 bytes, so the next one comes with offset 10 and falls through to
      // the sleep. The client has its status and part of a body by then, which makes this a
      // different failure from /slow.
      if (offset == 0) {
        return sink.write("first part", 10);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kSlowAnswerMillis));
      sink.done();
      return true;
    });
  });
  // The number in the path is the body length. set_content knows the whole body, so the length is
  // declared in the header and the client can refuse before reading.
  server.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "text/plain");
  });
  server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    size_t total = std::stoul(req.matches[1]);
    // Sends at most 700 bytes a call and declares no total length: /chunked/1000 goes out as 700
    // and 300, and the call at offset 1000 ends it. An oversized body can thus be noticed only
    // while it is being read.
    res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
      if (offset >= total) {
        sink.done();
        return true;
      }
      std::string piece(std::min<size_t>(700, total - offset), 'c');
      return sink.write(piece.data(), piece.size());
    });
  });
  server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/binary");
  });
  // An http answer that points at a local file, to show that the limit on schemes also holds for
  // the target of a redirect.
  server.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  // Returns the method, one header and the body joined by bars, so a single comparison covers the
  // three things a POST has to carry.
  server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + "|" + req.get_header_value("X-Game") + "|" + req.body,
                    "text/plain");
  });
}

// A server on a free loopback port, listening on its own thread while the object lives.
template <typename ServerType>
class LoopbackServer {
 public:
  // Passes its arguments on to the server type: the plain server takes none, while the TLS one
  // takes the paths of its certificate and key.
  template <typename... Args>
  explicit LoopbackServer(Args&&... args) : _server(std::forward<Args>(args)...) {
    addRoutes(_server);
    // Binding happens here and not on the thread, so the port is known as soon as the constructor
    // returns.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // Waits up to about 5 s for the listening loop to start. Without it a short test could call
    // stop before the loop runs, and the join in the destructor might then wait for a server
    // nobody stops.
    for (int i = 0; i < 5000 && !_server.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~LoopbackServer() {
    // Stop makes the listening call return; joining first would wait forever.
    _server.stop();
    _thread.join();
  }
  bool isValid() const { return _server.is_valid() && _port > 0; }
  int port() const { return _port; }

 private:
  ServerType _server;
  int _port = 0;
  std::thread _thread;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new client starts with default time-outs, cap and certificate settings and an empty list
    // of sent requests, so nothing set by an earlier test carries over.
    HttpClient::destroyInstance();
    eng::MainThreadQueue::clear();
    ASSERT_TRUE(server.isValid());
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the client is gone while the server is
    // still up. Clearing the queue afterwards drops answers that were posted but not drained.
    HttpClient::destroyInstance();
    eng::MainThreadQueue::clear();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port()) + path;
  }

  // Sends a GET (or the given kind) whose callback fills `answer`.
  void send(const std::string& target, Answer& answer, const std::string& tag = "test",
            std::function<void(HttpRequest*)> prepare = nullptr) {
    eng::Ptr<HttpRequest> request = eng::makePtr<HttpRequest>();
    request->setUrl(target);
    request->setTag(tag);
    // Runs after the address and tag are set and before the request is sent, so it can add to them
    // or replace them.
    if (prepare) {
      prepare(request);
    }
    // The callback writes through a reference, so the caller's Answer must stay in place until it
    // has run.
    request->setResponseCallback([&answer](HttpClient*, HttpResponse* response) {
      answer.arrived = true;
      answer.succeed = response->isSucceed();
      answer.code = response->getResponseCode();
      const std::vector<char>* data = response->getResponseData();
      // Copied by range and not as a C string, so NULs inside the body survive.
      answer.body.assign(data->begin(), data->end());
      answer.error = response->getErrorBuffer();
      answer.tag = response->getHttpRequest()->getTag();
      answer.thread = std::this_thread::get_id();
    });
    HttpClient::getInstance()->send(request);
  }

  // Plays the frame loop: drains the main-thread queue until `done` or a generous deadline.
  bool runFramesUntil(const std::function<bool()>& done, double seconds = 20.0) {
    // A steady clock keeps the deadline right even if the system time is changed during the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      // Draining comes before the check, because the callbacks that make the condition true run
      // inside it.
      eng::MainThreadQueue::drain();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool runFramesUntilArrived(const Answer& answer) {
    return runFramesUntil([&] { return answer.arrived; });
  }

  // Started anew for each test, on a port the system picks, so tests running side by side do not
  // collide.
  LoopbackServer<httplib::Server> server;
  eng::test::LogCapture logs;
};

TEST_F(HttpClientTest, ABinaryBodyArrivesByteForByteWithItsSize) {
  Answer answer;
  send(url("/binary"), answer, "GET Image");
  ASSERT_TRUE(runFramesUntilArrived(answer));
  EXPECT_TRUE(answer.succeed);
  EXPECT_EQ(answer.code, 200);
  EXPECT_EQ(answer.body, allByteValues()) << "NULs included, nothing appended";
  EXPECT_STREQ(answer.error.c_str(), "");
  EXPECT_EQ(answer.tag, "GET Image");
}

TEST_F(HttpClientTest, AnErrorStatusFailsButKeepsItsCodeAndBody) {
  Answer answer;
  send(url("/missing"), answer);
  ASSERT_TRUE(runFramesUntilArrived(answer));
  EXPECT_FALSE(answer.succeed);
  EXPECT_EQ(answer.code, 404);
  EXPECT_EQ(answer.body, "not here");
  EXPECT_NE(answer.error.find("404"), std::string::npos);
}

TEST_F(HttpClientTest, AnAnswerSlowerThanTheTimeOutFails) {
  Answer slow;
  Answer stalled;
  Answer quick;
  send(url("/binary"), quick);  // sent with the default time-out: a loaded machine is no fault
  // Set after the quick request was sent and before the two slow ones, so the short limit is meant
  // for those two alone.
  HttpClient::getInstance()->setTimeoutForRead(0.3);
  send(url("/slow"), slow);
  send(url("/stall"), stalled);
  ASSERT_TRUE(runFramesUntil([&] { return slow.arrived && stalled.arrived && quick.arrived; }));
  EXPECT_FALSE(slow.succeed);
  // The time-out struck before a status line came, hence code 0; the stalled request did get its
  // 200 and has to fail all the same.
  EXPECT_EQ(slow.code, 0);
  EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;
  EXPECT_FALSE(stalled.succeed) << "a 200 whose body stops coming";
  EXPECT_NE(stalled.error.find("timed out"), std::string::npos) << stalled.error;
  EXPECT_TRUE(stalled.body.empty()) << "part of a body is never handed on";
  EXPECT_TRUE(quick.succeed) << "a slow request does not hold up another";
}

TEST_F(HttpClientTest, ABodyOverTheCapFailsAndIsNotHandedOn) {
  // The cases sit on both sides of this limit, with and without a declared length: 1000 bytes must
  // pass and 1001 must fail.
  HttpClient::getInstance()->setMaxBodyBytes(1000);
  const struct {
    const char* path;
    bool succeeds;
  } cases[] = {
      {"/sized/1000", true},     // exactly the cap
      {"/sized/1001", false},    // declared length over the cap
      {"/chunked/1000", true},
      {"/chunked/5000", false},  // no length given: cut while reading
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Answer answer;
    send(url(c.path), answer);
    ASSERT_TRUE(runFramesUntilArrived(answer));
    EXPECT_EQ(answer.succeed, c.succeeds);
    if (c.succeeds) {
      EXPECT_EQ(answer.body.size(), 1000u);
    } else {
      EXPECT_TRUE(answer.body.empty());
      EXPECT_NE(answer.error.find("larger than 1000 bytes"), std::string::npos) << answer.error;
    }
  }
}

TEST_F(HttpClientTest, TheDefaultCapIsFourMebibytes) {
  EXPECT_EQ(HttpClient::getInstance()->getMaxBodyBytes(), 4u * 1024u * 1024u);
  Answer over;
  // 4194305 bytes, one more than the default cap.
  send(url("/sized/" + std::to_string(4 * 1024 * 1024 + 1)), over);
  ASSERT_TRUE(runFramesUntilArrived(over));
  EXPECT_FALSE(over.succeed);
}

TEST_F(HttpClientTest, CallbacksRunOnlyOnTheMainThreadWhenTheQueueIsDrained) {
  // Sized once and not grown afterwards: the callbacks hold references to the elements, which a
  // reallocation would leave dangling.
  std::vector<Answer> answers(8);
  for (auto& a : answers) {
    send(url("/binary"), a);
  }
  // The work finishes on the worker while nobody drains: nothing may arrive yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const auto& a : answers) {
    EXPECT_FALSE(a.arrived);
  }
  // A request counts as pending until its callback has run, so all 8 still count even if their
  // transfers finished long ago.
  EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), answers.size());
  ASSERT_TRUE(runFramesUntil([&] {
    for (const auto& a : answers) {
      if (!a.arrived) return false;
    }
    return true;
  }));
  for (const auto& a : answers) {
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_TRUE(a.succeed);
  }
  EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFollowedOrSent) {
  const struct {
    const char* name;
    std::string target;
    bool succeeds;
  } cases[] = {
      {"a redirect to http", url("/redirect"), true},
      {"a redirect to a local file", url("/redirect-to-file"), false},
      {"a local file", "file:///etc/hostname", false},
      {"no scheme", "127.0.0.1/binary", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer;
    send(c.target, answer);
    // A target refused for its scheme needs no network at all, yet its failure also has to wait
    // for the queue, so callers see one order of events in both cases.
    EXPECT_FALSE(answer.arrived) << "never inside send";
    ASSERT_TRUE(runFramesUntilArrived(answer));
    EXPECT_EQ(answer.succeed, c.succeeds) << answer.error;
    if (c.succeeds) {
      EXPECT_EQ(answer.body, allByteValues());
    }
  }
}

TEST_F(HttpClientTest, APostCarriesItsHeadersAndBody) {
  Answer answer;
  send(url("/echo"), answer, "post", [](HttpRequest* r) {
    r->setRequestType(HttpRequest::Type::POST);
    r->setHeaders({"X-Game: gin"});
    // The array has 4 bytes with its terminator; 3 are sent, with the NUL in the middle, so the
    // length given must count and not the first NUL.
    const char body[] = "a\0b";
    r->setRequestData(body, 3);
  });
  ASSERT_TRUE(runFramesUntilArrived(answer));
  // 12 is 4 for POST, 3 for gin, 2 bars and 3 bytes of body; without the length the literal would
  // end at its NUL.
  EXPECT_EQ(answer.body, std::string("POST|gin|a\0b", 12));
  // The request was sent on a client made for this test, so its record is the only one in the
  // list.
  const auto& sent = HttpClient::getInstance()->getSentRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].tag, "post");
}

// A TCP socket bound to a free loopback port, which `address` then names; -1 on failure.
int bindLoopback(sockaddr_in& address) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  address = sockaddr_in{};
  // The port is left at 0, which asks the kernel to choose a free one; getsockname then writes the
  // chosen port back into the address.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The socket may exist even though bind or getsockname failed, so it is closed before -1 is
    // returned.
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

TEST_F(HttpClientTest, AClosedPortFailsWithoutAStatus) {
  // A port that was free a moment ago: bound, read and closed again without listening.
  sockaddr_in address{};
  int probe = bindLoopback(address);
  ASSERT_GE(probe, 0);
  close(probe);
  int closedPort = ntohs(address.sin_port);
  Answer answer;
  send("http://127.0.0.1:" + std::to_string(closedPort) + "/", answer);
  ASSERT_TRUE(runFramesUntilArrived(answer));
  EXPECT_FALSE(answer.succeed);
  EXPECT_EQ(answer.code, 0);
  EXPECT_FALSE(answer.error.empty());
}

TEST_F(HttpClientTest, AServerThatNeverAcceptsFailsAtTheConnectTimeOut) {
  // A listening socket whose accept queue is full: the kernel drops further connection
  // attempts, so a connect hangs until the client gives up.
  sockaddr_in address{};
  int listener = bindLoopback(address);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> fillers;
  // Non-blocking, because a plain connect would hang here as soon as the queue is full. The return
  // value is of no interest: the attempt alone takes up the place.
  for (int i = 0; i < 3; ++i) {
    int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(filler);
  }
  HttpClient::getInstance()->setTimeoutForConnect(0.3);
  Answer answer;
  send("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", answer);
  ASSERT_TRUE(runFramesUntilArrived(answer));
  // The sockets are kept open until the answer is in, since closing them earlier could free a
  // place in the queue. They are closed before the skip below, which leaves the test at once.
  for (int fd : fillers) {
    close(fd);
  }
  close(listener);
  if (answer.error.find("refused") != std::string::npos) {
    GTEST_SKIP() << "this kernel refuses, rather than drops, connections over the queue";
  }
  EXPECT_FALSE(answer.succeed);
  EXPECT_EQ(answer.code, 0);
  // libcurl words a connect time-out "Connection timeout…" or "…Timeout was reached"; the
  // total time-out (30 s here, past the wait above) would say "timed out".
  std::string error = answer.error;
  // In lower case, one search covers both wordings.
  std::transform(error.begin(), error.end(), error.begin(), ::tolower);
  EXPECT_NE(error.find("timeout"), std::string::npos) << answer.error;
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingAnswersSafely) {
  Answer answer;
  send(url("/slow"), answer);
  // Gives the transfer time to start; /slow takes 1.5 s, so the client is destroyed in the middle
  // of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  HttpClient::destroyInstance();
  // An answer posted in spite of the destruction would run its callback here and set the flag
  // checked next.
  eng::MainThreadQueue::drain();
  EXPECT_FALSE(answer.arrived);
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
bool makeCertificate(const FileTestTempDir& dir) {
  // The key is written without a passphrase so that the server can load it unattended. The address
  // is also given as a subject alternative name, because that is where a client looks when it
  // checks a certificate against an IP address.
  std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                        " -addext subjectAltName=IP:127.0.0.1 -keyout " + dir.file("key.pem") +
                        " -out " + dir.file("cert.pem") + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(HttpsTest, HttpsWorksWithATrustedCertificateAndFailsWithAnUntrustedOne) {
  FileTestTempDir dir;
  if (!makeCertificate(dir)) {
    GTEST_SKIP() << "the openssl tool is not available";
  }
  eng::test::LogCapture logs;
  // This test does not use the fixture, so it has to start and end with a fresh client by itself.
  HttpClient::destroyInstance();
  LoopbackServer<httplib::SSLServer> server(dir.file("cert.pem").c_str(), dir.file("key.pem").c_str());
  ASSERT_TRUE(server.isValid());
  std::string target = "https://127.0.0.1:" + std::to_string(server.port()) + "/binary";

  auto fetch = [&](Answer& answer) {
    eng::Ptr<HttpRequest> request = eng::makePtr<HttpRequest>();
    request->setUrl(target);
    request->setResponseCallback([&answer](HttpClient*, HttpResponse* response) {
      answer.arrived = true;
      answer.succeed = response->isSucceed();
      answer.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
      answer.error = response->getErrorBuffer();
    });
    HttpClient::getInstance()->send(request);
    // Up to 10000 rounds of 2 ms, about 20 s, like the deadline in the fixture's loop.
    for (int i = 0; i < 10000 && !answer.arrived; ++i) {
      eng::MainThreadQueue::drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  Answer untrusted;
  fetch(untrusted);
  ASSERT_TRUE(untrusted.arrived);
  EXPECT_FALSE(untrusted.succeed) << "the certificate is checked";

  // A self-signed certificate is its own issuer, so naming it as the CA file is enough for the
  // same server to be accepted. Client and address stay the same, so the CA file is the only thing
  // that differs between the two fetches.
  HttpClient::getInstance()->setCaFile(dir.file("cert.pem"));
  Answer trusted;
  fetch(trusted);
  ASSERT_TRUE(trusted.arrived);
  EXPECT_TRUE(trusted.succeed) << trusted.error;
  EXPECT_EQ(trusted.body, allByteValues());
  HttpClient::destroyInstance();
  eng::MainThreadQueue::clear();
}

}  // namespace
