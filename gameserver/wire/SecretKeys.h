#pragma once

#include <string>

namespace gs {

// Keys whose values are passwords, tokens or access codes: "pass", "password", "ac",
// "token", "fbAccessToken". Dumps and debug output never show their values.
bool isSecretKey(const std::string& key);

}  // namespace gs
