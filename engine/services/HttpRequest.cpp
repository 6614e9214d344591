/*
 * Maps a request's method to a constant string; a value outside the enum also falls through to
 * "UNKNOWN".
 */
#include "engine/services/HttpRequest.h"

namespace eng {

const char* HttpRequest::getRequestTypeName() const {
  switch (_type) {
    case Type::GET: return "GET";
    case Type::POST: return "POST";
    case Type::PUT: return "PUT";
    case Type::DELETE: return "DELETE";
    case Type::UNKNOWN: break;
  }
  return "UNKNOWN";
}

}  // namespace eng
