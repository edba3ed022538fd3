package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;

/**
 * Stand-in for the engine's drawing view. The game may switch its multi-touch on or off;
 * the string it passes is only recorded.
 */
public class EngineGLSurfaceView {
    private static boolean multiTouch = true;

    private EngineGLSurfaceView() {}

    /** Lets the view deliver several touches at once. */
    public static void multitouchon(String why) {
        setMultiTouch(true);
        HostRecord.add("EngineGLSurfaceView.multitouchon(" + why + ")", "multi-touch on");
    }

    /** Lets the view deliver one touch at a time. */
    public static void multitouchoff(String why) {
        setMultiTouch(false);
        HostRecord.add("EngineGLSurfaceView.multitouchoff(" + why + ")", "multi-touch off");
    }

    /** Whether the view delivers several touches at once. */
    public static synchronized boolean multiTouch() {
        return multiTouch;
    }

    private static synchronized void setMultiTouch(boolean on) {
        multiTouch = on;
    }
}
