#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/wire/SFSObject.h"
#include "rules/CardNumber.h"

// Reads of the numbers and texts a server message carries, each checked once where it enters.
// Every read leaves `out` unchanged when the key is missing or holds another type (the strict
// getters record the type) and answers whether it took a value. A value that had to be brought
// into range is logged with the key, never with the value of a secret.
namespace ServerValue {

// Highest level a player can have.
constexpr float kMaxLevel = 10000.0f;
constexpr float kMinLevel = 1.0f;

bool readInt(const gs::SFSObject& object, const char* key, int32_t& out);
// An Int that counts something: below 0 becomes 0.
bool readCount(const gs::SFSObject& object, const char* key, int32_t& out);
// Coins as a Double: finite only, clamped to 0..INT32_MAX, the fraction cut off.
bool readCoins(const gs::SFSObject& object, const char* key, int32_t& out);
// A level as a Double: finite only, clamped to 1..10^4, to the nearest float.
bool readLevel(const gs::SFSObject& object, const char* key, float& out);
// A turn time as an Int in ms: missing, or 0 or less, gives `fallback` (and a log line).
void readTurnTime(const gs::SFSObject& object, const char* key, int32_t fallback, int32_t& out);
bool readLong(const gs::SFSObject& object, const char* key, int64_t& out);
bool readBool(const gs::SFSObject& object, const char* key, bool& out);
bool readUtfString(const gs::SFSObject& object, const char* key, std::string& out);
bool readText(const gs::SFSObject& object, const char* key, std::string& out);
// An IntArray of cards, replacing out.
bool readCards(const gs::SFSObject& object, const std::string& key, std::vector<CardNumber>& out);

// Clamps of values read elsewhere.
int32_t coinsFrom(double value, const char* key, int32_t fallback);
float levelFrom(double value, const char* key, float fallback);

}  // namespace ServerValue
