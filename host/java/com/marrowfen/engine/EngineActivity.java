package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;
import java.util.concurrent.Executor;

/**
 * Stand-in for the engine's activity base class, which the game's activity extends. The
 * game reaches two of its static methods: the full-screen advertisement and the maker's
 * more-apps page. Here they only say what the host would show. Its lifecycle (onPause,
 * onResume) reaches the game as renderer events, carried out on the renderer's thread.
 */
public class EngineActivity {
    private static int interstitialsShown;
    private static volatile Executor rendererThread = Runnable::run;

    protected EngineActivity() {}

    /** Where renderer events run: the renderer's thread, which carries each out before
     *  returning (the launcher sets it). Until set, on the calling thread. */
    public static void setRendererThread(Executor thread) {
        rendererThread = thread == null ? Runnable::run : thread;
    }

    /** The activity goes to the background: the game is told on the renderer's thread. */
    public void onPause() {
        HostRecord.say("the activity goes to the background: calling nativeOnPause");
        rendererThread.execute(EngineRenderer::handleOnPause);
    }

    /** The activity returns to the foreground: the game is told on the renderer's thread. */
    public void onResume() {
        HostRecord.say("the activity returns to the foreground: calling nativeOnResume");
        rendererThread.execute(EngineRenderer::handleOnResume);
    }

    /** The game asks for a full-screen advertisement (the activity selection screen opens). */
    public static void showInterstitialAd() {
        synchronized (EngineActivity.class) {
            ++interstitialsShown;
        }
        HostRecord.add("EngineActivity.showInterstitialAd()", "show a full-screen advertisement");
    }

    /** The game asks for the maker's more-apps page. */
    public static void openMoreApps() {
        HostRecord.add("EngineActivity.openMoreApps()", "open the maker's more-apps page");
    }

    /** Full-screen advertisements asked for so far. */
    public static synchronized int interstitialsShown() {
        return interstitialsShown;
    }
}
