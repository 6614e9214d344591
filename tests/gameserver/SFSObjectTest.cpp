/*
 * Pins how the message containers behave in memory: typed getters that never convert, keys that
 * keep their order, size limits checked on insertion, and a readable dump with secrets masked. A
 * getter of the wrong type returns nothing and records a mismatch in Diagnostics, while a missing
 * key or index returns nothing and records none. That record is shared by all objects, so the
 * tests reset it or count from a fresh start.
 */
#include "gameserver/wire/SFSObject.h"

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>

#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSValidationError.h"
#include "gameserver/wire/Variable.h"

namespace {

using gs::Diagnostics;
using gs::SFSArray;
using gs::SFSDataType;
using gs::SFSObject;

class SFSObjectTest : public ::testing::Test {
 protected:
  // Mismatches are collected globally. Clearing them on both sides keeps the counts exact whatever
  // ran before and leaves nothing for tests that run later.
  void SetUp() override { Diagnostics::reset(); }
  void TearDown() override { Diagnostics::reset(); }
};

// Which getters answer for a key: the bitmask of the getters in the order below.
unsigned answeringGetters(const SFSObject& o, const std::string& key) {
  // All ten getters run exactly once, before any result is looked at, so the number of recorded
  // mismatches can be predicted. The two container getters return pointers, the others optionals.
  bool answers[] = {o.GetBool(key).has_value(),      o.GetInt(key).has_value(),
                    o.GetLong(key).has_value(),      o.GetFloat(key).has_value(),
                    o.GetDouble(key).has_value(),    o.GetUtfString(key).has_value(),
                    o.GetText(key).has_value(),      o.GetIntArray(key).has_value(),
                    o.GetSFSObject(key) != nullptr, o.GetSFSArray(key) != nullptr};
  unsigned mask = 0;
  // Bit i stands for getter i: an Int is answered only by the second getter, which gives the mask
  // 2.
  for (unsigned i = 0; i < 10; ++i) mask |= answers[i] ? 1u << i : 0u;
  return mask;
}

TEST_F(SFSObjectTest, OnlyTheGetterOfTheStoredTypeAnswers) {
  auto o = SFSObject::NewInstance();
  // The puts follow the order of the getters in answeringGetters, so keys[i] belongs to bit i. A
  // new type has to be added at the same position in both. Null has no getter of its own and comes
  // last, outside the loop.
  o->PutBool("Bool", true);
  o->PutInt("Int", 1);
  o->PutLong("Long", 1);
  o->PutFloat("Float", 1);
  o->PutDouble("Double", 1);
  o->PutUtfString("UtfString", "1");
  o->PutText("Text", "1");
  o->PutIntArray("IntArray", {1});
  o->PutSFSObject("SFSObject", SFSObject::NewInstance());
  o->PutSFSArray("SFSArray", SFSArray::NewInstance());
  o->PutNull("Null");
  const std::vector<std::string> keys = o->GetKeys();
  for (size_t i = 0; i < 10; ++i) {
    // Without this the mismatches of earlier keys would add up and the count of nine would hold
    // only for the first.
    Diagnostics::reset();
    EXPECT_EQ(answeringGetters(*o, keys[i]), 1u << i) << keys[i];
    // The nine others each report a mismatch that names the getter, the key and the type.
    EXPECT_EQ(Diagnostics::typeMismatchCount(), 9u) << keys[i];
  }
  Diagnostics::reset();
  EXPECT_EQ(answeringGetters(*o, "Null"), 0u);
  // A stored null is present, so all ten getters report a mismatch, unlike for a missing key.
  EXPECT_EQ(Diagnostics::typeMismatchCount(), 10u);
  EXPECT_TRUE(o->IsNull("Null"));
  EXPECT_FALSE(o->IsNull("Int"));

  Diagnostics::reset();
  EXPECT_EQ(answeringGetters(*o, "missing"), 0u);
  EXPECT_EQ(Diagnostics::typeMismatchCount(), 0u) << "a missing key is absent, not a mismatch";
}

TEST_F(SFSObjectTest, NoWideningBetweenNeighbouringTypes) {
  auto o = SFSObject::NewInstance();
  o->PutInt("chip", 500);
  o->PutDouble("gameLevel", 3.0);
  o->PutText("msg", "ok");
  // An Int would fit a Long without loss, and 3.0 would fit a Float, yet neither is converted. A
  // caller has to ask for the exact type that was put.
  EXPECT_FALSE(o->GetLong("chip"));
  EXPECT_FALSE(o->GetFloat("gameLevel"));
  EXPECT_FALSE(o->GetUtfString("msg"));
  // Mismatches are listed in the order of the calls, so reordering the three getters above changes
  // the expected list.
  EXPECT_EQ(Diagnostics::typeMismatches(),
            (std::vector<std::string>{"GetLong(\"chip\") found Int",
                                      "GetFloat(\"gameLevel\") found Double",
                                      "GetUtfString(\"msg\") found Text"}));
  EXPECT_EQ(o->GetInt("chip"), 500);
  EXPECT_EQ(o->GetText("msg"), std::string("ok"));
}

TEST_F(SFSObjectTest, KeysKeepTheirFirstPlaceWhenPutAgain) {
  auto o = SFSObject::NewInstance();
  o->PutDouble("gameLevel", 1.0);
  o->PutInt("chip", 100);
  o->PutBool("isRegistered", false);
  o->PutDouble("gameLevel", 4.5);  // overwritten in place, as the match-end stats do
  o->PutInt("chip", 2500);
  EXPECT_EQ(o->GetKeys(), (std::vector<std::string>{"gameLevel", "chip", "isRegistered"}));
  EXPECT_EQ(o->GetDouble("gameLevel"), 4.5);
  // Five puts on three distinct keys leave three entries.
  EXPECT_EQ(o->Size(), 3u);
  o->PutUtfString("chip", "now a string");  // a put may change the type, still in place
  EXPECT_EQ(o->GetKeys()[1], "chip");
  EXPECT_FALSE(o->GetInt("chip"));
}

TEST_F(SFSObjectTest, UtfStringsAndKeysOverTheirLimitThrowTheValidationError) {
  auto o = SFSObject::NewInstance();
  EXPECT_NO_THROW(o->PutUtfString("longest", std::string(gs::kMaxUtfStringBytes, 'a')));
  // One byte more than a UtfString may hold is still fine as Text.
  EXPECT_NO_THROW(o->PutText("text", std::string(gs::kMaxUtfStringBytes + 1, 'a')));
  EXPECT_NO_THROW(o->PutNull(std::string(gs::kMaxKeyBytes, 'k')));
  try {
    o->PutUtfString("name", std::string(gs::kMaxUtfStringBytes + 1, 'a'));
    ADD_FAILURE() << "no error for 32768 bytes";
  } catch (const boost::shared_ptr<gs::SFSValidationError>& error) {
    EXPECT_NE(error->Message().find("32768"), std::string::npos) << error->Message();
  }
  // The limit is checked before anything is stored, so a failed put leaves no entry behind; the
  // array below has to stay empty in the same way.
  EXPECT_FALSE(o->ContainsKey("name"));
  EXPECT_THROW(o->PutNull(std::string(gs::kMaxKeyBytes + 1, 'k')),
               boost::shared_ptr<gs::SFSValidationError>);
  auto a = SFSArray::NewInstance();
  EXPECT_THROW(a->AddUtfString(std::string(gs::kMaxUtfStringBytes + 1, 'a')),
               boost::shared_ptr<gs::SFSValidationError>);
  EXPECT_EQ(a->Size(), 0u);
}

TEST_F(SFSObjectTest, ArrayGettersAreStrictAndOutOfRangeIsAbsent) {
  auto a = SFSArray::NewInstance();
  a->AddInt(12);
  a->AddSFSObject(SFSObject::NewInstance());
  EXPECT_EQ(a->GetInt(0), 12);
  EXPECT_TRUE(a->GetSFSObject(1));
  // With two elements, index 2 is the first one past the end. It reads as absent, like a missing
  // key, so the mismatch count below stays at zero.
  EXPECT_FALSE(a->GetInt(2));
  EXPECT_FALSE(a->GetSFSObject(2));
  EXPECT_EQ(Diagnostics::typeMismatchCount(), 0u);
  EXPECT_FALSE(a->GetLong(0));
  // An array has no keys, so the report gives the index in brackets where an object would give the
  // quoted key.
  EXPECT_EQ(Diagnostics::typeMismatches(), std::vector<std::string>{"GetLong([0]) found Int"});
}

TEST_F(SFSObjectTest, DumpIsDeterministicAndHidesSecretsAtEveryDepth) {
  // A function rather than one object, so that two separately built objects can be compared and
  // the dump cannot depend on addresses or on a single instance.
  auto build = [] {
    auto o = SFSObject::NewInstance();
    o->PutUtfString("zone", "GinRummy");
    o->PutUtfString("pass", "1234567890velmorix");
    auto params = SFSObject::NewInstance();
    params->PutText("role", "user");
    params->PutText("fbAccessToken", "EAAB-secret-token");
    params->PutText("password", "1234567890velmorix");
    params->PutText("ac", "ac-93f1");
    params->PutText("token", "tok-77");
    // This key and "passport" start with the masked "ac" and "pass" but stay readable, so masking
    // must not go by prefix.
    params->PutText("acc", "not secret");
    params->PutText("passport", "not secret either");
    auto list = SFSArray::NewInstance();
    list->AddSFSObject(params);
    list->AddIntArray({1, -2});
    // Doubles are printed with 17 significant digits, enough to recover the exact value, so 0.1
    // shows up as 0.10000000000000001.
    list->AddDouble(0.1);
    // A quote is escaped with a backslash and a newline as \x0a, so one value cannot spread over
    // several lines of the dump.
    list->AddUtfString("quote \" and newline\n");
    o->PutSFSArray("list", list);
    o->PutLong("t", -5);
    return o;
  };
  std::string dump = build()->Dump();
  EXPECT_EQ(dump, build()->Dump());
  // The secrets are masked both at the top level and inside an object within an array. Their key
  // and type remain visible, and entries appear in the order they were put.
  EXPECT_EQ(dump,
            "{\n"
            "  \"zone\": (UtfString) \"GinRummy\"\n"
            "  \"pass\": (UtfString) ***\n"
            "  \"list\": (SFSArray) [\n"
            "    (SFSObject) {\n"
            "      \"role\": (Text) \"user\"\n"
            "      \"fbAccessToken\": (Text) ***\n"
            "      \"password\": (Text) ***\n"
            "      \"ac\": (Text) ***\n"
            "      \"token\": (Text) ***\n"
            "      \"acc\": (Text) \"not secret\"\n"
            "      \"passport\": (Text) \"not secret either\"\n"
            "    }\n"
            "    (IntArray) [1, -2]\n"
            "    (Double) 0.10000000000000001\n"
            "    (UtfString) \"quote \\\" and newline\\x0a\"\n"
            "  ]\n"
            "  \"t\": (Long) -5\n"
            "}");
}

TEST_F(SFSObjectTest, VariablesAreStrictToo) {
  // The type of a variable comes from the value passed to create: a bool gives Bool and a string
  // gives UtfString, as the reports below show.
  auto bot = gs::Variable::create("useServerBot", true);
  auto ac = gs::Variable::create("ac", "a1b2");
  EXPECT_EQ(bot->GetBoolValue(), true);
  EXPECT_EQ(ac->GetStringValue(), std::string("a1b2"));
  // Reading a variable as the wrong type behaves as in an object: it gives no value, not even 1
  // for true, and the mismatch goes into the same global record under the variable's name.
  EXPECT_FALSE(bot->GetIntValue());
  EXPECT_FALSE(ac->GetBoolValue());
  EXPECT_EQ(Diagnostics::typeMismatches(),
            (std::vector<std::string>{"GetIntValue(\"useServerBot\") found Bool",
                                      "GetBoolValue(\"ac\") found UtfString"}));
}

}  // namespace
