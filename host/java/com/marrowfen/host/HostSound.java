package com.marrowfen.host;

/**
 * The stand-in's sound output: an SDL output device from the stand-in's own helper library
 * (host/native, loaded with {@link HostSurface#load}), handed to the game library before its
 * first nativeInit (EngineRenderer.nativeSetSoundOutput), as a device's host gives the game its
 * platform's audio output. A run without sound opens none.
 */
public final class HostSound {
    private HostSound() {}

    /** Opens the default output device; 0 when there is none (the helper says why). The
     *  handle belongs to whoever it is handed to: the game, or {@link #closeOutput}. */
    public static long openOutput() {
        return HostSurface.loaded() ? nativeOpenOutput() : 0;
    }

    /** Closes an output that was never handed to the game. */
    public static void closeOutput(long handle) {
        if (handle != 0) nativeCloseOutput(handle);
    }

    private static native long nativeOpenOutput();

    private static native void nativeCloseOutput(long handle);
}
