package com.marrowfen.engine;

import com.marrowfen.host.HostRecord;
import java.util.concurrent.Executor;

/**
 * Stand-in for the engine's drawing view. The game may switch its multi-touch on or off;
 * the string it passes is only recorded. The view's touches and keys go to the renderer's
 * thread as the device's view sends its motion and key events: queued, each carried out
 * there between frames, in the order they came.
 */
public class EngineGLSurfaceView {
    /** What a touch did, as the view's motion events tell it. */
    public enum TouchAction { DOWN, MOVE, UP, CANCEL }

    /** The platform's key code of the back key. */
    public static final int KEYCODE_BACK = 4;

    private static boolean multiTouch = true;
    private static volatile Executor glThread = Runnable::run;

    private EngineGLSurfaceView() {}

    /** Where the view queues its touches: the renderer's thread, without waiting (the
     *  launcher sets it). Until set, on the calling thread. */
    public static void setGLThread(Executor queue) {
        glThread = queue == null ? Runnable::run : queue;
    }

    /** A finger at ({@code x}, {@code y}) pixels from the surface's top-left corner: queued
     *  for the renderer's thread, which hands it to the game. */
    public static void onTouchEvent(TouchAction action, int id, float x, float y) {
        glThread.execute(() -> {
            switch (action) {
                case DOWN -> EngineRenderer.handleActionDown(id, x, y);
                case MOVE -> EngineRenderer.handleActionMove(id, x, y);
                case UP -> EngineRenderer.handleActionUp(id, x, y);
                case CANCEL -> EngineRenderer.handleActionCancel(id, x, y);
            }
        });
    }

    /** A key pressed while the view has the focus (the back key): queued for the renderer's
     *  thread, as touches are, which hands it to the game. */
    public static void onKeyDown(int keyCode) {
        glThread.execute(() -> EngineRenderer.handleKeyDown(keyCode));
    }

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
