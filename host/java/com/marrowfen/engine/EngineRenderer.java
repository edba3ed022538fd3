package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;

/**
 * Stand-in for the engine's renderer: when the drawing surface exists it hands its size to
 * the game's native start-up (Java_com_marrowfen_engine_EngineRenderer_nativeInit); then,
 * once per frame, it asks the game to play a frame (nativeRender), until the game says that
 * it has ended or the host ends; then the game shuts down (nativeShutdown). The
 * drawing view's touches reach the game through it too, on the renderer's thread.
 */
public final class EngineRenderer {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    private static volatile long initCalledNanos;
    private static volatile long initCalledCpuNanos;

    private EngineRenderer() {}

    /** One of the host's options for the game (the device language, the settings and
     *  resource folders, a test run's choices), before the first nativeInit; false when the
     *  game refuses it (its log says why). */
    public static native boolean nativeSetHostOption(String name, String value);

    /** The sound output the host opened (a handle from its own library), before the first
     *  nativeInit; the game owns it from this call on, and plays on it. False when refused
     *  (the game has started), the output then closed. */
    public static native boolean nativeSetSoundOutput(long handle);

    /** The game's start-up (the first call) or drawing-state restore (a later call). */
    public static native void nativeInit(int width, int height);

    /** One frame of the game: queued host calls, timers, actions, a scene change, drawing;
     *  false once the game has ended. */
    public static native boolean nativeRender();

    /** The activity goes to the background: the game pauses its sound. Renderer's thread. */
    public static native void nativeOnPause();

    /** The activity returns to the foreground: the game resumes its sound. Renderer's thread. */
    public static native void nativeOnResume();

    /** The host ends: the game's engine shuts down in order (scenes, renderer, sound, stored settings).
     *  Called on the renderer's thread, after its last frame. */
    public static native void nativeShutdown();

    /** The drawing surface now has {@code width} x {@code height} pixels (a rotation, a split
     *  screen, a resized window): the game's frame, touches and drawing follow. */
    public static native void nativeOnSurfaceChanged(int width, int height);

    /** A key the drawing view took, by the platform's key code (the back key: {@link
     *  EngineGLSurfaceView#KEYCODE_BACK}). Renderer's thread. */
    public static native void nativeKeyDown(int keyCode);

    /** A finger touches the surface at ({@code x}, {@code y}) pixels from its top-left corner. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    /** The finger {@code id} moved to ({@code x}, {@code y}). */
    public static native void nativeTouchesMove(int id, float x, float y);

    /** The finger {@code id} left the surface at ({@code x}, {@code y}). */
    public static native void nativeTouchesEnd(int id, float x, float y);

    /** The touch {@code id} was taken away from the view (the system took over the gesture). */
    public static native void nativeTouchesCancel(int id, float x, float y);

    /** The drawing surface of {@code width} x {@code height} pixels was created (or made again). */
    public static void onSurfaceCreated(int width, int height) {
        HostRecord.say("drawing surface of " + width + " x " + height + " pixels ready, starting the game");
        initCalledCpuNanos = threadCpuNanos();
        initCalledNanos = System.nanoTime();
        nativeInit(width, height);
    }

    /** The drawing surface changed size (the renderer's surface-changed call). */
    public static void onSurfaceChanged(int width, int height) {
        HostRecord.say("the drawing surface is now " + width + " x " + height + " pixels");
        nativeOnSurfaceChanged(width, height);
    }

    /** System.nanoTime() when nativeInit was last called: the host's start-up is timed from it. */
    public static long initCalledNanos() {
        return initCalledNanos;
    }

    /** The renderer thread's CPU time (threadCpuNanos) when nativeInit was last called. */
    public static long initCalledCpuNanos() {
        return initCalledCpuNanos;
    }

    /** The calling thread's CPU time in nanoseconds (0 where the VM does not measure it). */
    public static long threadCpuNanos() {
        return THREADS.isCurrentThreadCpuTimeSupported() ? THREADS.getCurrentThreadCpuTime() : 0;
    }

    /** Steps one frame; false once the game has ended. */
    public static boolean renderFrame() {
        return nativeRender();
    }

    /** The activity was paused (a renderer event, on the renderer's thread). */
    public static void handleOnPause() {
        nativeOnPause();
        HostRecord.say("the game is in the background");
    }

    /** The activity was resumed (a renderer event, on the renderer's thread). */
    public static void handleOnResume() {
        HostRecord.say("the game returns to the foreground");
        nativeOnResume();
    }

    /** A touch's phase, queued by the drawing view, carried out on the renderer's thread. */
    public static void handleActionDown(int id, float x, float y) {
        nativeTouchesBegin(id, x, y);
    }

    public static void handleActionMove(int id, float x, float y) {
        nativeTouchesMove(id, x, y);
    }

    public static void handleActionUp(int id, float x, float y) {
        nativeTouchesEnd(id, x, y);
    }

    public static void handleActionCancel(int id, float x, float y) {
        nativeTouchesCancel(id, x, y);
    }

    /** A key, queued by the drawing view, carried out on the renderer's thread. */
    public static void handleKeyDown(int keyCode) {
        nativeKeyDown(keyCode);
    }

    /** The renderer stops for good: the game shuts down (its last call). */
    public static void onRendererEnding() {
        nativeShutdown();
    }
}
