package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;

/**
 * Stand-in for the engine's activity base class, which the game's activity extends. The
 * game reaches two of its static methods: the full-screen advertisement and the maker's
 * more-apps page. Here they only say what the host would show.
 */
public class EngineActivity {
    private static int interstitialsShown;

    protected EngineActivity() {}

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
