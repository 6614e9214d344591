package producttest;

import GeneralXBridge.GeneralXBridge;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;

// Loads the product library as the Java side does and checks what it offers: its dynamic
// exports are exactly the JNI names of the native methods that "GeneralXBridge/GeneralXBridge"
// declares, plus JNI_OnLoad, and the JVM binds every one of them. Prints how long the library
// took from System.loadLibrary until its first entry point returned.
public final class ProductMain {
    private static final String kLoadHook = "JNI_OnLoad";
    private static int failures;

    private ProductMain() {}

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    // The short JNI name of a native method: "Java_", the mangled binary class name, "_", the
    // mangled method name.
    static String jniName(Class<?> owner, Method method) {
        return "Java_" + mangle(owner.getName().replace('.', '/')) + "_" + mangle(method.getName());
    }

    private static String mangle(String name) {
        StringBuilder out = new StringBuilder();
        for (char c : name.toCharArray()) {
            if (c == '/') {
                out.append('_');
            } else if (c == '_') {
                out.append("_1");
            } else if (c == ';') {
                out.append("_2");
            } else if (c == '[') {
                out.append("_3");
            } else if (c < 128 && Character.isLetterOrDigit(c)) {
                out.append(c);
            } else {
                out.append(String.format("_0%04x", (int) c));
            }
        }
        return out.toString();
    }

    // The symbols the library defines in its dynamic symbol table, as "nm -D --defined-only"
    // lists them (version suffixes dropped).
    static TreeSet<String> dynamicExports(String nm, String library) throws Exception {
        Process process = new ProcessBuilder(nm, "-D", "--defined-only", "--format=posix", library)
            .redirectErrorStream(true).start();
        TreeSet<String> names = new TreeSet<>();
        List<String> lines = new ArrayList<>();
        try (BufferedReader reader = new BufferedReader(
                 new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = reader.readLine()) != null;) {
                lines.add(line);
                String name = line.split(" ", 2)[0];
                int version = name.indexOf('@');
                names.add(version >= 0 ? name.substring(0, version) : name);
            }
        }
        int status = process.waitFor();
        check(status == 0, nm + " on " + library + " exits with 0, not " + status + ": " + lines);
        return names;
    }

    private static Object harmlessArgument(Class<?> type) {
        if (type == String.class) return "";
        if (type == boolean.class) return false;
        if (type == int.class) return 0;
        throw new IllegalArgumentException("no sample argument of type " + type);
    }

    public static void main(String[] args) throws Exception {
        long start = System.nanoTime();
        System.loadLibrary(System.getProperty("gr.library"));
        boolean inGame = GeneralXBridge.isInGamePlayScenne();
        long ready = System.nanoTime();
        System.out.printf(
            "product: System.loadLibrary to the first entry point returning: %.2f ms%n",
            (ready - start) / 1e6);
        check(!inGame, "no table is in play before the game has started");

        TreeSet<String> expected = new TreeSet<>();
        List<Method> natives = new ArrayList<>();
        for (Method method : GeneralXBridge.class.getDeclaredMethods()) {
            if (Modifier.isNative(method.getModifiers())) {
                natives.add(method);
                expected.add(jniName(GeneralXBridge.class, method));
            }
        }
        check(natives.size() > 1, "the bridge class declares its native methods, found " + natives);
        expected.add(kLoadHook);

        TreeSet<String> exported =
            dynamicExports(System.getProperty("gr.nm", "nm"), System.getProperty("gr.libraryFile"));
        TreeSet<String> missing = new TreeSet<>(expected);
        missing.removeAll(exported);
        TreeSet<String> extra = new TreeSet<>(exported);
        extra.removeAll(expected);
        check(missing.isEmpty(), "the library exports every native method; missing " + missing);
        check(extra.isEmpty(), "the library exports nothing else; also exported " + extra);

        // Each native method binds. Before the game has started nothing runs them on the engine's
        // thread, so the calls only queue their work.
        for (Method method : natives) {
            Class<?>[] types = method.getParameterTypes();
            Object[] values = new Object[types.length];
            for (int i = 0; i < types.length; ++i) values[i] = harmlessArgument(types[i]);
            try {
                method.invoke(null, values);
            } catch (InvocationTargetException e) {
                check(false, method.getName() + " binds and returns: " + e.getCause());
            }
        }

        if (failures > 0) {
            System.out.println(failures + " checks failed");
            System.exit(1);
        }
        System.out.println("product: all checks passed (" + natives.size() + " native methods)");
    }
}
