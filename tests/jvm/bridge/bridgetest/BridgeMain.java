package bridgetest;

import GeneralXBridge.GeneralXBridge;
import java.util.Arrays;
import java.util.List;

// Loads the game library into this JVM, calls every native entry point of the bridge class and
// checks their effects, then has the library call every static Java method of the bridge and
// checks what arrived. The engine is stepped on this (the main) thread.
public final class BridgeMain {
    private static int failures;

    private BridgeMain() {}

    // Test support of the library: a running table on a 1080 x 1920 view, the engine's thread
    // being this one.
    static native void setUp();
    static native void step(int frames);
    // "key=value" pairs of the state the entry points change, separated by spaces.
    static native String state();
    static native void setInGame(boolean inGame);
    static native void connect();
    // Calls every GeneralXBridge_* bridge function once, with sample arguments.
    static native void callEveryBridgeFunction();
    static native void tearDown();

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void expectState(String entry) {
        String now = " " + state() + " ";
        check(now.contains(" " + entry + " "), "state has " + entry + " in [" + now.trim() + "]");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary(System.getProperty("gr.library"));
        setUp();

        // ---- Java to native, on the engine's thread: effects at once ----
        GeneralXBridge.setVibrateOn(true);
        GeneralXBridge.setEasyShufflingAmount(3);
        GeneralXBridge.setMediumShufflingAmount(4);
        GeneralXBridge.setHardShufflingAmount(6);
        GeneralXBridge.setFireBaseRemoteConfig(
            "{\"num_max_lag_value\": 500, \"num_ask_for_review_on_game_win\": 3,"
            + " \"num_coins_reward_for_watched_video\": 250, \"num_show_player_counter\": 0,"
            + " \"n\u00famero\": \"\u2713\"}");
        GeneralXBridge.setVideoRewardAvailable(1);
        GeneralXBridge.showAlertCallback("ResetStatisticsYes");
        GeneralXBridge.onMenuClickCallback("Settings");
        GeneralXBridge.onMenuClickCallback("Men\u00fa \u2713");
        GeneralXBridge.orientationDidChange("landscape");
        GeneralXBridge.rewardForWatchedVideo(0);
        expectState("vibrate=1");
        expectState("shuffling=3/4/6");
        expectState("lag=500");
        expectState("review=3");
        expectState("videoCoins=250");
        expectState("playerCounter=0");
        expectState("videoAvailable=1");
        expectState("resetStatistics=1");
        expectState("settingsOnTable=1");
        expectState("frame=1920x1080");
        expectState("rewardOffered=250");

        check(!GeneralXBridge.isInGamePlayScenne(), "not in a game yet");
        setInGame(true);
        check(GeneralXBridge.isInGamePlayScenne(), "in a game");

        // ---- from another thread: posted to the engine's thread, the query answered there ----
        final boolean[] answer = new boolean[1];
        Thread other = new Thread(() -> {
            GeneralXBridge.setVibrateOn(false);
            GeneralXBridge.setHardShufflingAmount(9);
            GeneralXBridge.orientationDidChange("portrait");
            answer[0] = GeneralXBridge.isInGamePlayScenne();
        });
        other.start();
        other.join();
        check(answer[0], "the query answers on another thread");
        expectState("vibrate=1");
        step(1);
        expectState("vibrate=0");
        expectState("shuffling=3/4/9");
        expectState("frame=1080x1920");

        connect();
        expectState("connecting=1");
        GeneralXBridge.disconnectToServer();
        expectState("connecting=0");
        step(40);
        expectState("mainMenu=1");

        // ---- native to Java ----
        GeneralXBridge.takeCalls();
        callEveryBridgeFunction();
        List<String> expected = Arrays.asList(
            "gameLoaded", "enableRotaion", "disableRotaion", "rateApp", "actionGetFreeGame",
            "playGameWithMode|5", "onClickMenuInGamePlayScreen",
            "showAlert|T\u00edtulo \u2713|Line one\nline two|ConfirmNewgame",
            "sendMailFeedback", "shareMessageToFBWithImage|Beat me! \ud83c\udccf|/tmp/shot.png",
            "showMoreGames", "showRewardVideo", "vibrate", "getFreeGame",
            "logEventWithValue|Tap Play|Buttons Tracked|0.0",
            "logEventWithValue|Time Played|Seconds|12.5",
            "showInstruction", "showTutorial");
        List<String> arrived = GeneralXBridge.takeCalls();
        check(arrived.equals(expected), "Java calls " + arrived + " expected " + expected);

        tearDown();
        if (failures > 0) {
            System.out.println(failures + " checks failed");
            System.exit(1);
        }
        System.out.println("bridge: all checks passed");
    }
}
