package GeneralXBridge;

import java.util.ArrayList;
import java.util.List;

// A test-only Java side of the app's bridge: the static methods the native library calls
// record what arrives, and the native methods are the library's entry points.
public final class GeneralXBridge {
    private static final List<String> calls = new ArrayList<>();

    private GeneralXBridge() {}

    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    // ---- called by the library ----
    public static void gameLoaded() { record("gameLoaded"); }
    public static void enableRotaion() { record("enableRotaion"); }
    public static void disableRotaion() { record("disableRotaion"); }
    public static void rateApp() { record("rateApp"); }
    public static void sendMailFeedback() { record("sendMailFeedback"); }
    public static void showMoreGames() { record("showMoreGames"); }
    public static void getFreeGame() { record("getFreeGame"); }
    public static void showRewardVideo() { record("showRewardVideo"); }
    public static void vibrate() { record("vibrate"); }
    public static void showTutorial() { record("showTutorial"); }
    public static void onClickMenuInGamePlayScreen() { record("onClickMenuInGamePlayScreen"); }
    public static void actionGetFreeGame() { record("actionGetFreeGame"); }
    public static void showInstruction() { record("showInstruction"); }
    public static void playGameWithMode(int mode) { record("playGameWithMode|" + mode); }
    public static void showAlert(String title, String message, String tag) {
        record("showAlert|" + title + "|" + message + "|" + tag);
    }
    public static void shareMessageToFBWithImage(String message, String image) {
        record("shareMessageToFBWithImage|" + message + "|" + image);
    }
    public static void logEventWithValue(String event, String contentType, float value) {
        record("logEventWithValue|" + event + "|" + contentType + "|" + value);
    }

    // ---- the library's entry points ----
    public static native void onMenuClickCallback(String command);
    public static native void orientationDidChange(String orientation);
    public static native void showAlertCallback(String result);
    public static native void setFireBaseRemoteConfig(String json);
    public static native void setVibrateOn(boolean on);
    public static native void rewardForWatchedVideo(int coins);
    public static native void setVideoRewardAvailable(int available);
    public static native void setEasyShufflingAmount(int amount);
    public static native void setMediumShufflingAmount(int amount);
    public static native void setHardShufflingAmount(int amount);
    public static native void disconnectToServer();
    public static native boolean isInGamePlayScenne();
}
