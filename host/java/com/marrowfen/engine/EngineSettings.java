package com.marrowfen.engine;

/**
 * The host's side of the game's stored settings: the values the host decides and the game
 * reads, such as the banner's side ("Ad_Gravity_Bottom"). The game library exports the
 * native as Java_com_marrowfen_engine_EngineSettings_nativeSetBool; it may be called from any
 * thread, and the game stores and flushes the value on its own thread at its next frame.
 */
public final class EngineSettings {
    private EngineSettings() {}

    /** Stores {@code value} under {@code key} in the game's settings and flushes them. */
    public static native void nativeSetBool(String key, boolean value);
}
