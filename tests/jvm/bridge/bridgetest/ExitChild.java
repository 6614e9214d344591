package bridgetest;

import GeneralXBridge.GeneralXBridge;

// A JVM that ends while the game is live, run as a child by ExitMain. Arguments: how the game is
// brought up ("table": the test support's running table, store and server connection; "entry":
// only the product's entry points are called) and how the JVM ends ("exception": main throws,
// "exit": System.exit(3), "return": main returns). The library is named by "gr.library".
public final class ExitChild {
    static final String kRunning = "child: game running";
    static final String kFailure = "deliberate failure while the game runs";
    static final int kExitStatus = 3;

    private ExitChild() {}

    public static void main(String[] args) {
        System.loadLibrary(System.getProperty("gr.library"));
        if (args[0].equals("table")) {
            BridgeMain.setUp();
            GeneralXBridge.setVibrateOn(true);
            GeneralXBridge.setEasyShufflingAmount(3);
            BridgeMain.connect();
            BridgeMain.step(3);
        } else {
            GeneralXBridge.setVibrateOn(true);
            GeneralXBridge.orientationDidChange("landscape");
            GeneralXBridge.isInGamePlayScenne();
        }
        System.out.println(kRunning);
        switch (args[1]) {
            case "exception":
                throw new IllegalStateException(kFailure);
            case "exit":
                System.exit(kExitStatus);
                break;
            default:
                break;
        }
    }
}
