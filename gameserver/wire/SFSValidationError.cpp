/*
 * Logs the message, then throws the error inside a boost::shared_ptr, so a handler for
 * std::exception does not match it.
 */
#include "gameserver/wire/SFSValidationError.h"

#include "engine/base/Log.h"

namespace gs {

void SFSValidationError::raise(const std::string& message) {
  eng::log("gs: validation error: %s", message.c_str());
  throw boost::shared_ptr<SFSValidationError>(new SFSValidationError(message));
}

}  // namespace gs
