#pragma once

#include <string>

// The flag picture of a country code that the game server sends with an opponent seat.
namespace CountryFlag {

constexpr const char* kPictureFormat = "UI/CommonUI/flag/%s.png";
// The flag shown for a seat without a usable code.
constexpr const char* kNeutralPicture = "UI/CommonUI/flag/flag.png";

// "UI/CommonUI/flag/XX.png" for two or three letters (upper-cased) that have a picture;
// anything else gives the fallback, so no outside text becomes part of a path.
std::string pictureFor(const std::string& country, const std::string& fallback);

}  // namespace CountryFlag
