package com.marrowfen.tobbelmere;

/**
 * The host class that declares the game's native methods. The game library exports them as
 * Java_com_marrowfen_tobbelmere_JNIBridge_*; each may be called from any thread, and the game
 * carries it out on its own thread at its next frame.
 */
public final class JNIBridge {
    private JNIBridge() {}

    /** Shrinks the running scene for the banner; {@code text} holds a decimal integer. */
    public static native void ScaleMyView(String text);

    /** A video advertisement is ready. */
    public static native void isAdColonyAdAvailable();

    /** A video advertisement has been shown to its end. */
    public static native void AdColonyVideoShown();
}
