package com.marrowfen.tobbelmere;

/**
 * An older host's activity for the test of missing host methods: it takes the language
 * number, has home-screen methods with other signatures than the game's, and lacks the
 * promotion button, the back-key and the banner methods. The engine's classes are absent.
 */
public final class AppActivity {
    public static String calls = "";

    private AppActivity() {}

    public static void call_multilang(String number) {
        calls += "call_multilang(" + number + ");";
    }

    public static void mainScreenTrue() {
        calls += "mainScreenTrue();";
    }

    public static AppActivity mainScreenFalse(boolean show) {
        calls += "mainScreenFalse(" + show + ");";
        return null;
    }
}
