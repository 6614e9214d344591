#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/services/HttpBackend.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace eng {

class HttpFake;

// Sends HTTP requests without blocking: send() returns at once, the work runs elsewhere (a
// libcurl worker thread by default, or the HttpFake), and each request's callback runs on the
// main thread from the frame loop's queue.
class HttpClient {
 public:
  static constexpr double kDefaultConnectTimeoutSeconds = 10.0;
  static constexpr double kDefaultTotalTimeoutSeconds = 30.0;
  static constexpr size_t kDefaultMaxBodyBytes = 4 * 1024 * 1024;

  static HttpClient* getInstance();
  // Test support: drops the client, its backend and every request still pending (their
  // callbacks never run); the next getInstance() starts afresh with the defaults.
  static void destroyInstance();
  ~HttpClient();

  // Only http and https URLs are sent; anything else fails (on the main thread, later).
  void send(HttpRequest* request);

  void setTimeoutForConnect(double seconds) { _connectTimeout = seconds; }
  double getTimeoutForConnect() const { return _connectTimeout; }
  // The longest a whole request may take, answer included.
  void setTimeoutForRead(double seconds) { _totalTimeout = seconds; }
  double getTimeoutForRead() const { return _totalTimeout; }
  void setMaxBodyBytes(size_t bytes) { _maxBodyBytes = bytes; }
  size_t getMaxBodyBytes() const { return _maxBodyBytes; }
  // Certificate bundle for https ("" = the system's).
  void setCaFile(const std::string& path) { _caFile = path; }

  // Backends: libcurl (the default) or a fake of canned answers for tests and the host.
  void setBackend(std::shared_ptr<HttpBackend> backend);
  void useCurl();
  // Installs a fresh fake and returns it (owned by the client).
  HttpFake* useFake();

  // Recorder: every request sent, in order.
  struct SentRequest {
    std::string url;
    std::string method;
    std::string tag;
  };
  const std::vector<SentRequest>& getSentRequests() const { return _sent; }
  void clearSentRequests() { _sent.clear(); }
  // Requests whose callback has not run yet.
  size_t getPendingCount() const { return _pending.size(); }

 private:
  HttpClient();
  static std::unique_ptr<HttpClient>& holder();
  HttpBackend& backend();
  void deliver(uint64_t id, HttpResult result);
  static bool isSupportedUrl(const std::string& url);

  std::shared_ptr<HttpBackend> _backend;  // created on first use
  std::unordered_map<uint64_t, Ptr<HttpRequest>> _pending;  // main thread only
  std::vector<SentRequest> _sent;
  double _connectTimeout = kDefaultConnectTimeoutSeconds;
  double _totalTimeout = kDefaultTotalTimeoutSeconds;
  size_t _maxBodyBytes = kDefaultMaxBodyBytes;
  std::string _caFile;
};

}  // namespace eng
