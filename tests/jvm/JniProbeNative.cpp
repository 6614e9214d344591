// Native side of the JVM test class probe.JniProbe: each entry point drives the engine's
// static Java call helper.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/jni/JniHelper.h"

namespace {

namespace jni = eng::jni;

constexpr const char* kProbeClass = "probe/JniProbe";
// Takes a string, an int, a float and a boolean and returns nothing. callBack() must pass its
// arguments in this order and with these types.
constexpr const char* kNativeCallSignature = "(Ljava/lang/String;IFZ)V";

// Looked up at load time: a native thread's FindClass cannot see this class.
[[maybe_unused]] const bool kRegistered = [] {
  jni::addClassToCache(kProbeClass);
  return true;
}();

// The result says only whether the Java method was found, not how the call went.
bool callBack(const std::string& text) {
  jni::StaticMethod method;
  if (!jni::getStaticMethod(method, kProbeClass, "onNativeCall", kNativeCallSignature)) {
    return false;
  }
  jni::callStaticVoid(method, text, 7, 0.5f, true);
  return true;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_probe_JniProbe_hasJavaVM(JNIEnv*, jclass) {
  return jni::hasJavaVM() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_probe_JniProbe_callBack(JNIEnv* env, jclass, jstring text) {
  // The text "hi" reaches Java as "hi back", together with 7, 0.5 and true.
  return callBack(jni::toUtf8(env, text) + " back") ? JNI_TRUE : JNI_FALSE;
}

// All the calls happen inside one native call, where JNI keeps local references until the return,
// so a large n would expose references that pile up.
JNIEXPORT jint JNICALL Java_probe_JniProbe_callBackMany(JNIEnv*, jclass, jint n) {
  jint found = 0;
  for (jint i = 0; i < n; ++i) {
    found += callBack("call " + std::to_string(i)) ? 1 : 0;
  }
  return found;
}

// Tries a missing name, a wrong signature and a missing class. After each failed lookup the method
// is called all the same, which must do nothing. |= does not short-circuit, so every lookup runs,
// and no Java exception may be left pending.
JNIEXPORT jboolean JNICALL Java_probe_JniProbe_lookUpMissing(JNIEnv* env, jclass) {
  jni::StaticMethod method;
  bool anyFound = jni::getStaticMethod(method, kProbeClass, "noSuchMethod", "()V");
  jni::callStaticVoid(method);
  anyFound |= jni::getStaticMethod(method, kProbeClass, "onNativeCall", "(I)V");
  jni::callStaticVoid(method, 1);
  anyFound |= jni::getStaticMethod(method, "probe/NoSuchClass", "run", "()V");
  jni::callStaticVoid(method);
  return !anyFound && !env->ExceptionCheck() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_probe_JniProbe_callThrower(JNIEnv*, jclass) {
  jni::StaticMethod method;
  if (jni::getStaticMethod(method, kProbeClass, "thrower", "()V")) {
    jni::callStaticVoid(method);
  }
}

JNIEXPORT jboolean JNICALL Java_probe_JniProbe_callFromNativeThread(JNIEnv* env, jclass,
                                                                     jstring text) {
  // Converted before the thread starts, because a JNIEnv is valid only on its own thread.
  std::string utf8 = jni::toUtf8(env, text);
  bool found = false;
  std::thread worker([&] {
    jni::StaticMethod method;
    found = jni::getStaticMethod(method, kProbeClass, "onThreadCall", "(Ljava/lang/String;)V");
    jni::callStaticVoid(method, utf8);
  });
  // The join comes before found is read and keeps the captured locals alive while the worker uses
  // them.
  worker.join();
  return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_probe_JniProbe_echo(JNIEnv* env, jclass, jstring text) {
  // A round trip through UTF-8, so the caller can compare the result with what it sent.
  return jni::newJavaString(env, jni::toUtf8(env, text));
}

}  // extern "C"
