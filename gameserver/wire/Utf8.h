#pragma once

#include <cstddef>
#include <string>

namespace gs {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool isValidUtf8(const char* data, size_t size);
inline bool isValidUtf8(const std::string& text) { return isValidUtf8(text.data(), text.size()); }

}  // namespace gs
