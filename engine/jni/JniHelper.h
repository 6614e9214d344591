#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

namespace eng {
namespace jni {

// Calls static void Java methods of the app's classes.
//
// With a JVM (the library was loaded by one: JNI_OnLoad ran), lookups and calls go through
// JNI: the calling thread is attached when needed, texts travel as UTF-16, thrown Java
// exceptions are logged and cleared and every local reference is deleted. Classes named for
// caching are looked up once in JNI_OnLoad, because FindClass from a native thread cannot see
// the app's classes.
//
// Without a JVM (tests, the desktop host), lookups succeed only for (method, signature) pairs
// in the "present" set and calls are recorded.
//
// In both modes a missing class or method logs and makes the call do nothing.

// The result of a lookup; pass it to callStaticVoid on the same thread.
struct StaticMethod {
  JNIEnv* env = nullptr;        // the calling thread's environment (null when recording)
  jclass classID = nullptr;     // a global reference owned by the helper's class cache
  jmethodID methodID = nullptr;
  std::string className;
  std::string methodName;
  std::string signature;
  bool found = false;           // the lookup succeeded
};

// One argument of a call: a text (UTF-8), an int, a float or a bool.
struct Argument {
  enum class Kind { Text, Int, Float, Bool };
  Kind kind = Kind::Int;
  std::string text;
  int intValue = 0;
  float floatValue = 0.0f;
  bool boolValue = false;

  Argument(const std::string& t) : kind(Kind::Text), text(t) {}
  Argument(const char* t) : kind(Kind::Text), text(t ? t : "") {}
  Argument(int v) : kind(Kind::Int), intValue(v) {}
  Argument(float v) : kind(Kind::Float), floatValue(v) {}
  Argument(double v) : kind(Kind::Float), floatValue(static_cast<float>(v)) {}
  Argument(bool v) : kind(Kind::Bool), boolValue(v) {}
  // As recorded: the text itself, "%d", "%.9g", "true"/"false".
  std::string toString() const;
};

bool getStaticMethod(StaticMethod& method, const char* className, const char* methodName,
                     const char* signature);
// Does nothing when the lookup failed or the arguments do not fit the signature (a wrong
// argument would corrupt the JVM, so the call is refused and logged).
void callStaticVoidWith(const StaticMethod& method, const std::vector<Argument>& args);
template <typename... Args>
void callStaticVoid(const StaticMethod& method, const Args&... args) {
  callStaticVoidWith(method, std::vector<Argument>{Argument(args)...});
}

// Java text ↔ UTF-8. Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text);
// A new local reference; null (with the exception cleared) when the JVM cannot make it.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

// --- loading ---------------------------------------------------------------------------------
// Classes looked up and kept in JNI_OnLoad. Default: the app's bridge "GeneralXBridge/GeneralXBridge".
void addClassToCache(const std::string& className);
// Work to run at the end of JNI_OnLoad (register before the JVM loads the library, e.g. from
// a static initialiser).
using LoadHook = std::function<void(JavaVM*, JNIEnv*)>;
void addLoadHook(LoadHook hook);
// Called by JNI_OnLoad; also usable by an embedding that made its own JVM.
void onJavaVMLoaded(JavaVM* vm);
bool hasJavaVM();

// --- recording mode (no JVM) -------------------------------------------------------------------
struct JavaCall {
  std::string className;
  std::string method;
  std::string signature;
  std::vector<std::string> args;  // Argument::toString of each
};
std::vector<JavaCall> getRecordedCalls();
void clearRecordedCalls();
// Makes a (method, signature) pair present or missing for lookups.
void setMethodPresent(const std::string& method, const std::string& signature, bool present);
bool isMethodPresent(const std::string& method, const std::string& signature);
// Back to the default present set (the app's bridge methods) and no recorded calls.
void resetRecording();

}  // namespace jni
}  // namespace eng
