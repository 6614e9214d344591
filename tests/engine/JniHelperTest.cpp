/*
 * Exercises the JNI helper in a process with no Java machine, where lookups answer from a settable
 * table of methods and calls are recorded as text. A test looks a method up by class, name and
 * signature, calls through the resulting handle, then reads back the recorded calls or counts log
 * lines. The table and the recording outlive a single test, so the fixture resets them before and
 * after each one. The text conversion tests at the end depend on neither and use no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "engine/test/LogCapture.h"

namespace {

namespace jni = eng::jni;

constexpr const char* kBridge = "GeneralXBridge/GeneralXBridge";
constexpr const char* kTwoTextsAndFloat = "(Ljava/lang/String;Ljava/lang/String;F)V";

class JniHelperTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so nothing is judged when a Java
  // machine is present.
  void SetUp() override {
    ASSERT_FALSE(jni::hasJavaVM()) << "these tests run without a JVM";
    jni::resetRecording();
  }
  void TearDown() override { jni::resetRecording(); }

  eng::test::LogCapture logs;
};

TEST_F(JniHelperTest, APresentMethodIsRecordedWithItsConvertedArguments) {
  jni::StaticMethod method;
  ASSERT_TRUE(jni::getStaticMethod(method, kBridge, "logEventWithValue", kTwoTextsAndFloat));
  jni::callStaticVoid(method, std::string("Tap Play"), "Buttons Tracked", 0.0f);

  jni::StaticMethod withInt;
  ASSERT_TRUE(jni::getStaticMethod(withInt, kBridge, "playGameWithMode", "(I)V"));
  jni::callStaticVoid(withInt, -3);

  // Presence is set by name and signature alone, without a class, and the lookup below has to ask
  // for exactly the same signature.
  jni::setMethodPresent("probe", "(ZF)V", true);
  jni::StaticMethod probe;
  ASSERT_TRUE(jni::getStaticMethod(probe, kBridge, "probe", "(ZF)V"));
  jni::callStaticVoid(probe, true, 0.1f);

  auto calls = jni::getRecordedCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].className, kBridge);
  EXPECT_EQ(calls[0].method, "logEventWithValue");
  EXPECT_EQ(calls[0].signature, kTwoTextsAndFloat);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Tap Play", "Buttons Tracked", "0"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"-3"}));
  // 0.1f has no exact binary form; nine significant digits are enough to tell floats apart and
  // give 0.100000001, while the 0.0f of the first call prints as a plain 0.
  EXPECT_EQ(calls[2].args, (std::vector<std::string>{"true", "0.100000001"}));
}

TEST_F(JniHelperTest, AMissingMethodLogsAndTheCallDoesNothing) {
  jni::setMethodPresent("vibrate", "()V", false);
  const struct {
    const char* method;
    const char* signature;
  } cases[] = {
      {"vibrate", "()V"},             // made missing
      {"showAlert", "(Ljava/lang/String;)V"},  // present under another signature only
      {"noSuchMethod", "()V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    jni::StaticMethod method;
    EXPECT_FALSE(jni::getStaticMethod(method, kBridge, c.method, c.signature));
    // A handle left by a failed lookup has to be harmless to call, with or without arguments.
    // These calls add no "not found" line of their own: the count below is 3, one for each lookup.
    jni::callStaticVoid(method);
    jni::callStaticVoid(method, "text");
  }
  EXPECT_TRUE(jni::getRecordedCalls().empty());
  EXPECT_EQ(logs.count("not found"), 3);
}

TEST_F(JniHelperTest, ArgumentsThatDoNotFitTheSignatureAreRefused) {
  const struct {
    const char* name;
    const char* signature;
    std::vector<jni::Argument> args;
  } cases[] = {
      {"too few", "(Ljava/lang/String;Ljava/lang/String;)V", {"only one"}},
      {"too many", "()V", {1}},
      {"int for a text", "(Ljava/lang/String;)V", {7}},
      {"float for an int", "(I)V", {1.5f}},
      {"a parameter kind the helper does not pass", "(J)V", {1}},
      {"another object type", "(Ljava/lang/Object;)V", {"x"}},
      {"not a void method", "()I", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the very signature under test makes the lookup succeed, so only the check of
    // arguments at call time is left to refuse the row.
    jni::setMethodPresent("m", c.signature, true);
    jni::StaticMethod method;
    ASSERT_TRUE(jni::getStaticMethod(method, kBridge, "m", c.signature));
    jni::callStaticVoidWith(method, c.args);
  }
  EXPECT_TRUE(jni::getRecordedCalls().empty());
  EXPECT_EQ(logs.count("call refused"), 7);
}

TEST_F(JniHelperTest, TheBridgeMethodsArePresentByDefault) {
  const struct {
    const char* method;
    const char* signature;
  } bridge[] = {
      {"gameLoaded", "()V"},
      {"enableRotaion", "()V"},
      {"disableRotaion", "()V"},
      {"vibrate", "()V"},
      {"showInstruction", "()V"},
      {"playGameWithMode", "(I)V"},
      {"showAlert", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
      {"shareMessageToFBWithImage", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"logEventWithValue", kTwoTextsAndFloat},
  };
  for (const auto& m : bridge) {
    EXPECT_TRUE(jni::isMethodPresent(m.method, m.signature)) << m.method;
  }
  // The fixture relies on this: other tests make methods missing, and the reset has to bring them
  // back.
  jni::setMethodPresent("gameLoaded", "()V", false);
  jni::resetRecording();
  EXPECT_TRUE(jni::isMethodPresent("gameLoaded", "()V")) << "reset restores the defaults";
}

TEST(JniUtfTest, TextsRoundTripBetweenUtf8AndUtf16) {
  // Each row is checked in both directions. U+1F0CF takes four bytes in UTF-8 and the two units
  // D83C DCCF in UTF-16. The row with the NUL passes its length of 3, because a bare literal would
  // end at the NUL.
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ASCII", "Rate", u"Rate"},
      {"Latin accent", "caf\xC3\xA9", u"caf\u00E9"},
      {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
      {"outside the basic plane: a surrogate pair", "\xF0\x9F\x83\x8F", u"\U0001F0CF"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"empty", "", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(JniUtfTest, MalformedInputBecomesTheReplacementCharacter) {
  // A bad sequence gives one U+FFFD for each of its bytes, not one for the whole: E2 82 cut short
  // gives two, ED A0 80 three and F4 90 80 80 four. Decoding goes on with the next byte, so the z
  // after a lone 80 survives.
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } fromUtf8[] = {
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"sequence cut at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead byte", "\xFF", u"\uFFFD"},
  };
  for (const auto& c : fromUtf8) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
  }
  // The expected literal is split before b because a hexadecimal escape takes in every hex digit
  // that follows, and b is one.
  EXPECT_EQ(jni::utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b")
      << "unpaired high surrogate";
  EXPECT_EQ(jni::utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD")
      << "unpaired low surrogate";
}

TEST(JniUtfTest, WithoutAnEnvironmentConversionsAreEmpty) {
  // The null environment has to be noticed before anything is called through it.
  EXPECT_EQ(jni::toUtf8(nullptr, nullptr), "");
  EXPECT_EQ(jni::newJavaString(nullptr, "x"), nullptr);
}

}  // namespace
