// The native methods of the Java class "GeneralXBridge/GeneralXBridge": thin shims that convert
// the Java arguments and hand them to NativeEntryPoints.
#include <jni.h>

#include "engine/jni/JniHelper.h"
#include "platform/NativeEntryPoints.h"

namespace {

// Turns a Java string into a std::string, so that no JNI type goes beyond these shims. The env
// belongs to the calling thread and must not be kept for later use.
std::string text(JNIEnv* env, jstring value) { return eng::jni::toUtf8(env, value); }

}  // namespace

extern "C" {

// The VM finds such a function by its exported name: Java_, package, class, method. Renaming any
// part, or leaving the extern "C" block, would break the link to the Java declaration. The jclass
// parameter marks a static Java method.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_onMenuClickCallback(JNIEnv* env, jclass,
                                                                              jstring command) {
  NativeEntryPoints::onMenuClickCallback(text(env, command));
}

// Like the other shims it does not switch threads: the entry point runs on whichever thread Java
// called from.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_orientationDidChange(
    JNIEnv* env, jclass, jstring orientation) {
  NativeEntryPoints::orientationDidChange(text(env, orientation));
}

JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_showAlertCallback(JNIEnv* env, jclass,
                                                                            jstring result) {
  NativeEntryPoints::showAlertCallback(text(env, result));
}

// The JSON is handed on as plain text; nothing is parsed or checked here.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setFireBaseRemoteConfig(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring json) {
  NativeEntryPoints::setFireBaseRemoteConfig(text(env, json));
}

JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setVibrateOn(JNIEnv*, jclass,
                                                                       jboolean on) {
  // jboolean is an 8-bit number, so comparing it with JNI_TRUE gives a real bool.
  NativeEntryPoints::setVibrateOn(on == JNI_TRUE);
}

// The amount passes through as it came; zero or negative coins are not filtered at this point.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_rewardForWatchedVideo(JNIEnv*, jclass,
                                                                                jint coins) {
  NativeEntryPoints::rewardForWatchedVideo(coins);
}

// Availability arrives as an int, not a jboolean, and is passed on without being reduced to true
// or false.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setVideoRewardAvailable(JNIEnv*, jclass,
                                                                                  jint available) {
  NativeEntryPoints::setVideoRewardAvailable(available);
}

// The three shuffling setters differ just in the entry point they call, and none of them limits
// the amount.
JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setEasyShufflingAmount(JNIEnv*, jclass,
                                                                                 jint amount) {
  NativeEntryPoints::setEasyShufflingAmount(amount);
}

JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setMediumShufflingAmount(JNIEnv*, jclass,
                                                                                   jint amount) {
  NativeEntryPoints::setMediumShufflingAmount(amount);
}

JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_setHardShufflingAmount(JNIEnv*, jclass,
                                                                                 jint amount) {
  NativeEntryPoints::setHardShufflingAmount(amount);
}

JNIEXPORT void JNICALL Java_GeneralXBridge_GeneralXBridge_disconnectToServer(JNIEnv*, jclass) {
  NativeEntryPoints::disconnectToServer();
}

// The one shim that returns something to Java: the caller waits for the answer, which is turned
// back into a jboolean.
JNIEXPORT jboolean JNICALL Java_GeneralXBridge_GeneralXBridge_isInGamePlayScenne(JNIEnv*,
                                                                                 jclass) {
  return NativeEntryPoints::isInGamePlayScenne() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
