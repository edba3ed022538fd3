package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;

/**
 * Stand-in for the engine's renderer: when the drawing surface exists it hands its size to
 * the game's native start-up, which the game library exports as
 * Java_com_marrowfen_engine_EngineRenderer_nativeInit; then, once per frame, it asks the game
 * to step a frame. The frame step is the renderer's nativeRender, which a game library may
 * not export yet: then {@link #renderFrame} says so once and returns false.
 */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** The game's start-up (the first call) or drawing-state restore (a later call). */
    public static native void nativeInit(int width, int height);

    /** One frame of the game: queued host calls, timers, actions, a scene change, drawing. */
    public static native void nativeRender();

    /** The drawing surface of {@code width} x {@code height} pixels was created (or made again). */
    public static void onSurfaceCreated(int width, int height) {
        HostRecord.say("drawing surface of " + width + " x " + height + " pixels ready, starting the game");
        nativeInit(width, height);
    }

    /** Steps one frame; false (said once on the console) when the library has no frame step. */
    public static boolean renderFrame() {
        try {
            nativeRender();
            return true;
        } catch (UnsatisfiedLinkError missing) {
            HostRecord.say("the game library has no frame step (EngineRenderer.nativeRender): no frames run,"
                    + " and the natives called from now on wait in the game's queue");
            return false;
        }
    }
}
