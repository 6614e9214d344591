#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/services/HttpRequest.h"

namespace eng {

// The answer to one request. The body is raw bytes and NOT zero-terminated: read it with its
// size, never as a C string.
class HttpResponse : public Object {
 public:
  explicit HttpResponse(HttpRequest* request) : _request(request) {}

  HttpRequest* getHttpRequest() const { return _request.get(); }
  // True for a complete 2xx answer within the size cap.
  bool isSucceed() const { return _succeed; }
  // The HTTP status, 0 when no answer came.
  long getResponseCode() const { return _code; }
  std::vector<char>* getResponseData() { return &_body; }
  std::vector<char>* getResponseHeader() { return &_headers; }
  // Why the request failed ("" when it succeeded).
  const char* getErrorBuffer() const { return _error.c_str(); }

  void setSucceed(bool succeed) { _succeed = succeed; }
  void setResponseCode(long code) { _code = code; }
  void setResponseData(std::vector<char> body) { _body = std::move(body); }
  void setResponseHeader(std::vector<char> headers) { _headers = std::move(headers); }
  void setErrorBuffer(const std::string& error) { _error = error; }

 private:
  Ptr<HttpRequest> _request;
  bool _succeed = false;
  long _code = 0;
  std::vector<char> _body;
  std::vector<char> _headers;
  std::string _error;
};

}  // namespace eng
