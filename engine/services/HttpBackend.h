#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// What a backend needs of a request: a plain copy, so that worker threads never touch the
// ref-counted request itself.
struct HttpJob {
  std::string url;
  std::string method;                // "GET", "POST"…
  std::vector<std::string> headers;  // "Name: value"
  std::vector<char> body;
  double connectTimeoutSeconds = 0;
  double totalTimeoutSeconds = 0;
  size_t maxBodyBytes = 0;           // a longer body fails the request
  std::string caFile;                // certificate bundle for https ("" = the system's)
};

// How a request ended.
struct HttpResult {
  bool succeeded = false;  // a complete 2xx answer within the cap
  long code = 0;           // HTTP status, 0 when no answer came
  std::vector<char> body;
  std::vector<char> headers;
  std::string error;       // why it failed
};

// The error text of a request whose body passed the cap.
inline std::string bodyTooLargeError(size_t maxBodyBytes) {
  return "the response body is larger than " + std::to_string(maxBodyBytes) + " bytes";
}

// Runs requests for the HTTP client. `done` must be called exactly once per request, on the
// main thread (a backend with threads posts it through the main-thread queue), never inside
// start() itself.
class HttpBackend {
 public:
  using Done = std::function<void(HttpResult)>;
  virtual ~HttpBackend() = default;
  virtual void start(const HttpJob& job, Done done) = 0;
};

}  // namespace eng
