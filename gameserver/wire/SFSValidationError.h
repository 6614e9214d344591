#pragma once

#include <boost/shared_ptr.hpp>
#include <stdexcept>
#include <string>

namespace gs {

// A request or a value that the client library refuses before anything is sent. Thrown as a
// boost::shared_ptr<SFSValidationError>, which is what callers catch.
class SFSValidationError : public std::runtime_error {
 public:
  explicit SFSValidationError(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }

  // Throws a new error holding the message.
  [[noreturn]] static void raise(const std::string& message);
};

}  // namespace gs
