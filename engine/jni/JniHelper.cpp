/*
 * Looks up static void Java methods and calls them through JNI, or records the calls when no JVM
 * has been stored. getStaticMethod fills a StaticMethod; callStaticVoidWith checks the arguments
 * against its signature, then either builds jvalues for the JVM or appends a JavaCall. One State
 * holds the JVM, the class cache, the load hooks and the recording data; its mutex is not
 * recursive, so functions that lock it must not be called while it is held. onJavaVMLoaded stores
 * the JVM, then caches classes, then runs the hooks, and lookups reach Java only after that first
 * step.
 */
#include "engine/jni/JniHelper.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"

namespace eng {
namespace jni {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kBridgeClass = "GeneralXBridge/GeneralXBridge";

constexpr const char* kNoArgs = "()V";
constexpr const char* kOneInt = "(I)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTwoTextsAndFloat = "(Ljava/lang/String;Ljava/lang/String;F)V";

using MethodKey = std::pair<std::string, std::string>;  // (method, signature)

// The static void methods the app's Java bridge class has: what a lookup finds when no JVM
// runs, until a test makes some of them missing.
std::set<MethodKey> defaultPresentMethods() {
  std::set<MethodKey> present;
  for (const char* method :
       {"gameLoaded", "enableRotaion", "disableRotaion", "rateApp", "sendMailFeedback",
        "showMoreGames", "getFreeGame", "showRewardVideo", "vibrate", "showTutorial",
        "onClickMenuInGamePlayScreen", "actionGetFreeGame", "showInstruction"}) {
    present.insert({method, kNoArgs});
  }
  present.insert({"playGameWithMode", kOneInt});
  present.insert({"showAlert", kThreeTexts});
  present.insert({"shareMessageToFBWithImage", kTwoTexts});
  present.insert({"logEventWithValue", kTwoTextsAndFloat});
  return present;
}

struct State {
  std::mutex mutex;
  JavaVM* vm = nullptr;
  std::vector<std::string> classesToCache{kBridgeClass};
  std::unordered_map<std::string, jclass> classes;  // global references, kept for the process
  std::vector<LoadHook> hooks;
  std::set<MethodKey> present = defaultPresentMethods();
  std::vector<JavaCall> recorded;
};

State& state() {
  // Created on first use, so addClassToCache and addLoadHook work from static initialisers in
  // other files, whatever order those run in.
  static State* s = new State();  // never destroyed: JNI calls may come during exit
  return *s;
}

// Detaches, at thread exit, a native thread that the helper attached to the JVM.
struct AttachedThread {
  // Stays null on a thread that was already attached, so the destructor detaches only what
  // currentEnv attached.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) {
      vm->DetachCurrentThread();
    }
  }
};
thread_local AttachedThread attachedThread;

// Asks the JVM for the environment on each call instead of storing it, because a JNIEnv is valid
// only on its own thread. A detached thread is attached on demand and stays attached until it
// exits, which spares later calls the cost of attaching again.
JNIEnv* currentEnv() {
  JavaVM* vm = state().vm;
  if (!vm) {
    return nullptr;
  }
  void* env = nullptr;
  jint status = vm->GetEnv(&env, kJniVersion);
  if (status == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
      log("JniHelper: cannot attach this thread to the JVM");
      return nullptr;
    }
    attachedThread.vm = vm;
    return static_cast<JNIEnv*>(env);
  }
  return status == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return true;
  }
  return false;
}

// The class as a global reference, from the cache or found now (and then cached).
jclass findClass(JNIEnv* env, const std::string& className) {
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.classes.find(className);
    if (found != s.classes.end()) {
      return found->second;
    }
  }
  // JNI work is done without the lock, so two threads may both miss the cache and find the same
  // class; the emplace below settles which reference is kept.
  jclass local = env->FindClass(className.c_str());
  if (!local) {
    clearException(env);
    return nullptr;
  }
  // A local reference is valid only on its own thread and for a limited time, so only a global one
  // can be cached and shared.
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  if (!global) {
    clearException(env);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  auto inserted = s.classes.emplace(className, global);
  if (!inserted.second) {
    env->DeleteGlobalRef(global);  // another thread cached it first
  }
  return inserted.first->second;
}

// The kinds of the parameters of a "(...)V" signature; false for any other signature or a
// parameter type the helper does not pass.
bool parameterKinds(const std::string& signature, std::vector<Argument::Kind>& kinds) {
  static const std::string kStringType = "Ljava/lang/String;";
  kinds.clear();
  if (signature.size() < 3 || signature[0] != '(' || signature.compare(signature.size() - 2, 2, ")V") != 0) {
    return false;
  }
  size_t end = signature.size() - 2;
  for (size_t i = 1; i < end;) {
    switch (signature[i]) {
      case 'I': kinds.push_back(Argument::Kind::Int); ++i; break;
      case 'F': kinds.push_back(Argument::Kind::Float); ++i; break;
      case 'Z': kinds.push_back(Argument::Kind::Bool); ++i; break;
      case 'L':
        // A match cannot run past end, because the type text holds no ')'. For
        // "(Ljava/lang/String;F)V" i goes from 1 to 19, then to 20, and kinds becomes Text, Float.
        if (signature.compare(i, kStringType.size(), kStringType) != 0) return false;
        kinds.push_back(Argument::Kind::Text);
        i += kStringType.size();
        break;
      default: return false;
    }
  }
  return true;
}

bool argumentsFit(const StaticMethod& method, const std::vector<Argument>& args) {
  std::vector<Argument::Kind> kinds;
  bool fits = parameterKinds(method.signature, kinds) && kinds.size() == args.size();
  // Kinds must match exactly: an int passed for an F parameter is refused, not converted.
  for (size_t i = 0; fits && i < args.size(); ++i) {
    fits = kinds[i] == args[i].kind;
  }
  if (!fits) {
    log("JniHelper: the arguments do not fit %s.%s%s; call refused", method.className.c_str(),
        method.methodName.c_str(), method.signature.c_str());
  }
  return fits;
}

// Expects arguments already checked by argumentsFit, since the JVM reads each jvalue union by the
// method's signature and cannot tell which member was set.
void callThroughJvm(const StaticMethod& method, const std::vector<Argument>& args) {
  JNIEnv* env = currentEnv();
  if (!env) {
    return;
  }
  std::vector<jvalue> values(args.size());
  std::vector<jobject> localRefs;
  bool ready = true;
  for (size_t i = 0; i < args.size() && ready; ++i) {
    const Argument& a = args[i];
    switch (a.kind) {
      case Argument::Kind::Text: {
        jstring text = newJavaString(env, a.text);
        // A failed text ends the loop; its null is still pushed, and the release loop below skips
        // it.
        ready = text != nullptr;
        values[i].l = text;
        localRefs.push_back(text);
        break;
      }
      case Argument::Kind::Int: values[i].i = a.intValue; break;
      case Argument::Kind::Float: values[i].f = a.floatValue; break;
      case Argument::Kind::Bool: values[i].z = a.boolValue ? JNI_TRUE : JNI_FALSE; break;
    }
  }
  if (ready) {
    env->CallStaticVoidMethodA(method.classID, method.methodID, values.data());
    if (clearException(env)) {
      log("JniHelper: %s.%s threw a Java exception; it was cleared", method.className.c_str(),
          method.methodName.c_str());
    }
  } else {
    log("JniHelper: cannot make the texts for %s.%s; call skipped", method.className.c_str(),
        method.methodName.c_str());
  }
  // On an attached native thread no return to Java frees local references, so without this they
  // would pile up until the thread detaches.
  for (jobject ref : localRefs) {
    if (ref) env->DeleteLocalRef(ref);
  }
}

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i` (advancing it); U+FFFD for a malformed, overlong or
// surrogate sequence, consuming one byte.
char32_t decodeUtf8(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  // The lead byte's high bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A stray
  // continuation byte or an invalid lead gives 0.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
    ++i;
    return kReplacement;
  }
  // Keeps the payload bits of the lead byte. For C3 A9 the length is 2, the mask is 0x1F and cp
  // starts as 3; the next byte makes it (3 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + static_cast<size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // below 0x80, so it is rejected; one byte is consumed and the 80 then fails by itself, giving
  // two U+FFFD.
  static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(length);
  return cp;
}

}  // namespace

std::string Argument::toString() const {
  // Nine significant digits are enough to tell any two floats apart, and 32 bytes hold the longest
  // int or float text.
  char buffer[32];
  switch (kind) {
    case Kind::Text: return text;
    case Kind::Int: std::snprintf(buffer, sizeof buffer, "%d", intValue); return buffer;
    case Kind::Float: std::snprintf(buffer, sizeof buffer, "%.9g", floatValue); return buffer;
    case Kind::Bool: return boolValue ? "true" : "false";
  }
  return "";
}

std::u16string utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = decodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // Code points from 0x10000 up become a surrogate pair. U+1F600 leaves 0xF600, whose top bits
      // give D83D and whose low ten bits give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    // The bounds check comes before utf16[i + 1] is read, so a high surrogate at the very end
    // falls to the next branch and becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::string toUtf8(JNIEnv* env, jstring text) {
  if (!env || !text) {
    return "";
  }
  // Reads UTF-16 units because JNI's own UTF functions use a modified UTF-8 that encodes
  // characters above U+FFFF as two three-byte surrogates.
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  if (length > 0) {
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
  }
  if (clearException(env)) {
    return "";
  }
  return utf16ToUtf8(units);
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
  if (!env) {
    return nullptr;
  }
  std::u16string units = utf8ToUtf16(utf8);
  jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                static_cast<jsize>(units.size()));
  if (!text) {
    clearException(env);
  }
  return text;
}

bool getStaticMethod(StaticMethod& method, const char* className, const char* methodName,
                     const char* signature) {
  // Starts from an empty result, so reusing a StaticMethod cannot leave an old methodID that would
  // pass as found.
  method = StaticMethod();
  method.className = className ? className : "";
  method.methodName = methodName ? methodName : "";
  method.signature = signature ? signature : "";
  if (!hasJavaVM()) {
    // Without a JVM the class name plays no part: only the method and signature are looked up.
    method.found = isMethodPresent(method.methodName, method.signature);
  } else if (JNIEnv* env = currentEnv()) {
    method.env = env;
    method.classID = findClass(env, method.className);
    if (method.classID) {
      method.methodID = env->GetStaticMethodID(method.classID, method.methodName.c_str(),
                                               method.signature.c_str());
      // A failed lookup leaves a Java exception pending, which would upset the JNI calls that
      // follow.
      clearException(env);
    }
    method.found = method.methodID != nullptr;
  }
  if (!method.found) {
    log("JniHelper: static method %s.%s%s not found", method.className.c_str(),
        method.methodName.c_str(), method.signature.c_str());
  }
  return method.found;
}

void callStaticVoidWith(const StaticMethod& method, const std::vector<Argument>& args) {
  if (!method.found || !argumentsFit(method, args)) {
    return;
  }
  // A found method without an ID comes from a lookup made with no JVM, so the mode follows the
  // lookup, not the state at the time of the call.
  if (method.methodID) {
    callThroughJvm(method, args);
    return;
  }
  JavaCall call{method.className, method.methodName, method.signature, {}};
  for (const Argument& a : args) {
    call.args.push_back(a.toString());
  }
  std::lock_guard<std::mutex> lock(state().mutex);
  state().recorded.push_back(std::move(call));
}

void addClassToCache(const std::string& className) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().classesToCache.push_back(className);
}

void addLoadHook(LoadHook hook) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().hooks.push_back(std::move(hook));
}

void onJavaVMLoaded(JavaVM* vm) {
  std::vector<std::string> classes;
  std::vector<LoadHook> hooks;
  {
    // The lists are copied so that findClass and the hooks run without the lock: findClass takes
    // it too, and a hook may call addClassToCache or getStaticMethod.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().vm = vm;
    classes = state().classesToCache;
    hooks = state().hooks;
  }
  JNIEnv* env = currentEnv();
  if (!env) {
    log("JniHelper: no JNI environment at load time");
    return;
  }
  for (const std::string& name : classes) {
    if (!findClass(env, name)) {
      log("JniHelper: class %s not found at load time; its methods will be missing", name.c_str());
    }
  }
  for (const LoadHook& hook : hooks) {
    if (hook) hook(vm, env);
  }
}

bool hasJavaVM() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().vm != nullptr;
}

std::vector<JavaCall> getRecordedCalls() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().recorded;
}

void clearRecordedCalls() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().recorded.clear();
}

void setMethodPresent(const std::string& method, const std::string& signature, bool present) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (present) {
    state().present.insert({method, signature});
  } else {
    state().present.erase({method, signature});
  }
}

bool isMethodPresent(const std::string& method, const std::string& signature) {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().present.count({method, signature}) > 0;
}

void resetRecording() {
  std::lock_guard<std::mutex> lock(state().mutex);
  // The JVM, the cached classes and the load hooks stay as they are.
  state().present = defaultPresentMethods();
  state().recorded.clear();
}

}  // namespace jni
}  // namespace eng

// The library's one JNI_OnLoad: keeps the JVM, caches the classes named for it and runs the
// registered load hooks.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  eng::jni::onJavaVMLoaded(vm);
  // The JVM refuses to load a library that returns a version it does not support.
  return JNI_VERSION_1_6;
}
