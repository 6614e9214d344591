package bridgetest;

import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;

// Ends a child JVM in each way while the game is live and checks that it exits with the status
// Java gives that way, without a crash of the native library on the way out.
public final class ExitMain {
    private static final long kChildTimeoutSeconds = 60;
    private static int failures;

    private ExitMain() {}

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static final class Case {
        final String library;
        final String libraryPath;
        final String setUp;
        final String end;
        final int status;
        final String mustSay;

        Case(String library, String libraryPath, String setUp, String end, int status,
             String mustSay) {
            this.library = library;
            this.libraryPath = libraryPath;
            this.setUp = setUp;
            this.end = end;
            this.status = status;
            this.mustSay = mustSay;
        }

        @Override
        public String toString() {
            return library + " " + setUp + " " + end;
        }
    }

    private static void run(Case c) throws Exception {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        List<String> command = new ArrayList<>(Arrays.asList(
            java, "-Xcheck:jni", "-XX:-CreateCoredumpOnCrash", "-XX:+ErrorFileToStdout",
            "-Djava.library.path=" + c.libraryPath, "-Dgr.library=" + c.library,
            "-cp", System.getProperty("java.class.path"), ExitChild.class.getName(), c.setUp,
            c.end));
        Process child = new ProcessBuilder(command).redirectErrorStream(true).start();
        ByteArrayOutputStream output = new ByteArrayOutputStream();
        try (InputStream in = child.getInputStream()) {
            in.transferTo(output);
        }
        boolean ended = child.waitFor(kChildTimeoutSeconds, TimeUnit.SECONDS);
        if (!ended) child.destroyForcibly();
        String text = output.toString(StandardCharsets.UTF_8);
        int before = failures;
        check(ended, c + ": the child ends within " + kChildTimeoutSeconds + " s");
        check(text.contains(ExitChild.kRunning), c + ": the game ran before the end");
        check(!ended || child.exitValue() == c.status,
              c + ": exit status " + (ended ? child.exitValue() : -1) + ", expected " + c.status);
        boolean crashed = text.contains("fatal error") || text.contains("SIGSEGV")
            || text.contains("free(): ");
        check(!crashed, c + ": no crash on the way out");
        check(!text.contains("WARNING in native method") && !text.contains("WARNING: JNI"),
              c + ": no JNI warning");
        check(c.mustSay == null || text.contains(c.mustSay), c + ": the output says " + c.mustSay);
        if (failures > before) {
            System.out.println("---- output of " + c + " ----\n" + text + "---- end ----");
        }
    }

    public static void main(String[] args) throws Exception {
        String bridge = System.getProperty("gr.library");
        String bridgePath = System.getProperty("java.library.path");
        String product = System.getProperty("gr.productLibrary");
        String productPath = System.getProperty("gr.productLibraryPath");
        String thrown = "Exception in thread \"main\" java.lang.IllegalStateException: "
            + ExitChild.kFailure;
        List<Case> cases = Arrays.asList(
            new Case(bridge, bridgePath, "table", "exception", 1, thrown),
            new Case(bridge, bridgePath, "table", "exit", ExitChild.kExitStatus, null),
            new Case(bridge, bridgePath, "table", "return", 0, null),
            new Case(product, productPath, "entry", "exception", 1, thrown),
            new Case(product, productPath, "entry", "return", 0, null));
        for (Case c : cases) run(c);
        if (failures > 0) {
            System.out.println(failures + " checks failed");
            System.exit(1);
        }
        System.out.println("exit: all " + cases.size() + " cases passed");
    }
}
