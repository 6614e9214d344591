#include "engine/services/HttpClient.h"

#include <atomic>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/services/CurlHttpBackend.h"
#include "engine/services/HttpFake.h"

namespace eng {
namespace {

// Request ids are unique for the whole process, so an answer that arrives after the client
// was destroyed and made again can never reach a newer request.
std::atomic<uint64_t> gNextRequestId{1};

bool startsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

HttpClient::HttpClient() {
  // The queue's state must outlive the client (and the backend's threads that post to it).
  MainThreadQueue::pending();
}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpClient>& HttpClient::holder() {
  // Never destroyed: code that runs while the process ends still finds it.
  static auto* client = new std::unique_ptr<HttpClient>();
  return *client;
}

HttpClient* HttpClient::getInstance() {
  auto& client = holder();
  if (!client) {
    client.reset(new HttpClient());
  }
  return client.get();
}

void HttpClient::destroyInstance() {
  holder().reset();
}

bool HttpClient::isSupportedUrl(const std::string& url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

void HttpClient::send(HttpRequest* request) {
  if (!request) {
    log("HttpClient: send without a request ignored");
    return;
  }
  uint64_t id = gNextRequestId++;
  _pending[id] = request;
  _sent.push_back({request->getUrl(), request->getRequestTypeName(), request->getTag()});
  HttpBackend::Done done = [id](HttpResult result) {
    if (HttpClient* client = holder().get()) {
      client->deliver(id, std::move(result));
    }
  };
  if (!isSupportedUrl(request->getUrl()) || request->getRequestType() == HttpRequest::Type::UNKNOWN) {
    HttpResult refused;
    refused.error = "only http and https GET, POST, PUT and DELETE requests are sent";
    MainThreadQueue::post([done, refused] { done(refused); });
    return;
  }
  HttpJob job;
  job.url = request->getUrl();
  job.method = request->getRequestTypeName();
  job.headers = request->getHeaders();
  job.body = request->getRequestData();
  job.connectTimeoutSeconds = _connectTimeout;
  job.totalTimeoutSeconds = _totalTimeout;
  job.maxBodyBytes = _maxBodyBytes;
  job.caFile = _caFile;
  backend().start(job, std::move(done));
}

void HttpClient::deliver(uint64_t id, HttpResult result) {
  auto found = _pending.find(id);
  if (found == _pending.end()) {
    return;  // dropped by destroyInstance or a backend change
  }
  Ptr<HttpRequest> request = found->second;
  _pending.erase(found);
  if (!result.succeeded) {
    log("HttpClient: request \"%s\" failed (status %ld): %s", request->getTag().c_str(),
        result.code, result.error.c_str());
  }
  Ptr<HttpResponse> response = makePtr<HttpResponse>(request.get());
  response->setSucceed(result.succeeded);
  response->setResponseCode(result.code);
  response->setResponseData(std::move(result.body));
  response->setResponseHeader(std::move(result.headers));
  response->setErrorBuffer(result.error);
  // A copy: the callback may replace or clear itself on the request while it runs (to break
  // a reference cycle), which would destroy the function being executed.
  if (HttpRequest::ResponseCallback callback = request->getResponseCallback()) {
    callback(this, response.get());
  }
}

HttpBackend& HttpClient::backend() {
  if (!_backend) {
    _backend = std::make_shared<CurlHttpBackend>();
  }
  return *_backend;
}

void HttpClient::setBackend(std::shared_ptr<HttpBackend> backend) {
  // Answers of the old backend would arrive for requests it no longer runs.
  _pending.clear();
  _backend = std::move(backend);
}

void HttpClient::useCurl() {
  setBackend(std::make_shared<CurlHttpBackend>());
}

HttpFake* HttpClient::useFake() {
  auto fake = std::make_shared<HttpFake>();
  HttpFake* raw = fake.get();
  setBackend(std::move(fake));
  return raw;
}

}  // namespace eng
