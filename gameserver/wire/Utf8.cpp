/*
 * Checks bytes by stepping over ASCII and decoding the rest, stopping at the first bad sequence;
 * empty input is valid.
 */
#include "gameserver/wire/Utf8.h"

#include <boost/locale/utf.hpp>

namespace gs {

bool isValidUtf8(const char* data, size_t size) {
  using traits = boost::locale::utf::utf_traits<char>;
  const char* p = data;
  const char* end = data + size;
  while (p != end) {
    // Plain ASCII needs no decoder.
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    // decode moves p past the sequence it reads, which is what advances the loop here.
    boost::locale::utf::code_point c = traits::decode(p, end);
    if (c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete) return false;
  }
  return true;
}

}  // namespace gs
