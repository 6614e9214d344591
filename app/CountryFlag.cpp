#include "app/CountryFlag.h"

#include <algorithm>
#include <cctype>

#include "app/AppGlobal.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace CountryFlag {

namespace {

constexpr size_t kShortestCode = 2;
constexpr size_t kLongestCode = 3;

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string pictureFor(const std::string& country, const std::string& fallback) {
  const bool isCode = country.size() >= kShortestCode && country.size() <= kLongestCode &&
                      std::all_of(country.begin(), country.end(), isAsciiLetter);
  if (!isCode) {
    if (!country.empty()) {
      eng::log("KorvaneLog: a country of %zu characters is not a letter code; the fallback "
               "flag is shown", country.size());
    }
    return fallback;
  }
  std::string code = country;
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string picture = AppGlobal::stringf(kPictureFormat, code.c_str());
  return eng::FileUtils::getInstance()->isFileExist(picture) ? picture : fallback;
}

}  // namespace CountryFlag
