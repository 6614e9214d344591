package probe;

// Loads the engine's native library and drives its static Java call helper both ways: the
// native methods below make the library call this class's static methods back.
public final class JniProbe {
    private static int calls;
    private static String lastText;
    private static int lastInt;
    private static float lastFloat;
    private static boolean lastBool;
    private static String threadText;
    private static int failures;

    private JniProbe() {}

    // Called by the library.
    public static void onNativeCall(String text, int number, float value, boolean flag) {
        calls++;
        lastText = text;
        lastInt = number;
        lastFloat = value;
        lastBool = flag;
    }

    public static void onThreadCall(String text) {
        threadText = text;
    }

    public static void thrower() {
        throw new IllegalStateException("thrown on purpose");
    }

    static native boolean hasJavaVM();
    // Calls onNativeCall(text + " back", 7, 0.5f, true); false when the lookup failed.
    static native boolean callBack(String text);
    // Calls onNativeCall n times inside one native frame; answers how many lookups succeeded.
    static native int callBackMany(int n);
    // Looks up a missing method, a known method with a wrong signature and a missing class;
    // true when all three failed and left no Java exception behind.
    static native boolean lookUpMissing();
    static native void callThrower();
    // Calls onThreadCall(text) from a new native thread.
    static native boolean callFromNativeThread(String text);
    // The text through the library's UTF-8 conversion and back.
    static native String echo(String text);

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) {
        System.loadLibrary(System.getProperty("gr.library"));
        check(hasJavaVM(), "JNI_OnLoad kept the JVM");

        String text = "Gin \u00e9\ud83c\udccf \u0000end";
        check(callBack(text), "a present method is found");
        check(calls == 1 && (text + " back").equals(lastText) && lastInt == 7
                && lastFloat == 0.5f && lastBool,
              "the static call arrived with its text, int, float and bool");

        check(callBackMany(500) == 500 && calls == 501,
              "many calls in one native frame (local references are deleted)");
        check(lookUpMissing(), "a missing method, signature or class is reported and harmless");

        callThrower();  // a pending exception would be thrown here
        check(true, "an exception thrown by the called method is cleared");

        check(callFromNativeThread("from a native thread")
                && "from a native thread".equals(threadText),
              "a native thread is attached and reaches the class cached at load time");
        check(text.equals(echo(text)), "texts round-trip through UTF-8, NUL and surrogates included");

        System.exit(failures == 0 ? 0 : 1);
    }
}
