#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class HttpClient;
class HttpResponse;

// One HTTP request: URL, method, tag, headers, body and the callback that gets the response.
// Ref-counted; the client keeps it alive until the callback has run (on the main thread).
class HttpRequest : public Object {
 public:
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
  using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

  void setUrl(const std::string& url) { _url = url; }
  const std::string& getUrl() const { return _url; }
  void setRequestType(Type type) { _type = type; }
  Type getRequestType() const { return _type; }
  // The method's name, e.g. "GET".
  const char* getRequestTypeName() const;
  void setTag(const std::string& tag) { _tag = tag; }
  const std::string& getTag() const { return _tag; }
  // Lines "Name: value".
  void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
  const std::vector<std::string>& getHeaders() const { return _headers; }
  void setRequestData(const char* data, size_t size) { _body.assign(data, data + size); }
  const std::vector<char>& getRequestData() const { return _body; }
  void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
  const ResponseCallback& getResponseCallback() const { return _callback; }

 private:
  std::string _url;
  Type _type = Type::GET;
  std::string _tag;
  std::vector<std::string> _headers;
  std::vector<char> _body;
  ResponseCallback _callback;
};

}  // namespace eng
