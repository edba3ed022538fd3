package com.marrowfen.tobbelmere;

import com.marrowfen.engine.EngineActivity;
import com.marrowfen.engine.EngineGLSurfaceView;
import com.marrowfen.engine.EngineRenderer;
import com.marrowfen.host.HostRecord;
import com.marrowfen.host.HostSound;
import com.marrowfen.host.HostSurface;
import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;

/**
 * Starts the game as the mobile host does, on a desktop JVM: loads the game library (its
 * JNI_OnLoad runs), lets a renderer thread make the drawing surface (an OpenGL ES 2.0
 * context, current on that thread) and call the game's nativeInit, then steps frames on
 * that thread while the console plays the host's part: a typed number goes to ScaleMyView,
 * "banner top|bottom" stores the banner's side, "ad" and "shown" go to the two advertisement
 * natives, "pause" and "resume" to the activity's lifecycle, "down", "move", "up" and
 * "cancel" to the drawing view's touches, "back" to its keys, "size" changes the surface's
 * size, and "screenshot" saves what the surface shows.
 *
 * <pre>
 * java -cp CLASSES com.marrowfen.tobbelmere.Launcher --library libtobbelmere_jni.so
 *      --surface libtobbelmere_surface.so [--size 1080x1920] [--banner top|bottom]
 *      [--fps 60] [--fixed-step]
 * </pre>
 *
 * The library paths may also come from the system properties tobbelmere.library and
 * tobbelmere.surface. The game's configuration (HostOptions) comes from this JVM and from
 * the environment variable TOBBELMERE_OPTIONS; resources are looked up in the working
 * directory unless it says otherwise.
 */
public final class Launcher {
    private static final String LIBRARY_PROPERTY = "tobbelmere.library";
    private static final String SURFACE_PROPERTY = "tobbelmere.surface";
    private static final long WAIT_MILLIS = 16;
    private static final int MOST_FPS = 1000;

    private static final String HELP = String.join("\n",
            "commands (one a line):",
            "  <number>       the host calls ScaleMyView with the number typed: with the banner",
            "                 at the top (as the game starts) -90 leaves the scene 92 % of its height;",
            "                 at the bottom (banner bottom) 92 leaves it 91 %",
            "  banner top|bottom  the banner's side, stored for the game (Ad_Gravity_Bottom)",
            "  scale <text>   ScaleMyView with any text",
            "  ad             isAdColonyAdAvailable (a video advertisement is ready)",
            "  shown          AdColonyVideoShown (the video advertisement has been shown)",
            "  pause          the activity goes to the background (the frames stop)",
            "  resume         the activity returns to the foreground (the frames go on)",
            "  down <x> <y> [<finger>]  a finger (0 when not given) touches the surface (pixels",
            "                 from its top-left corner)",
            "  move <x> <y> [<finger>]  the finger moves",
            "  up <x> <y> [<finger>]    the finger lifts",
            "  cancel <x> <y> [<finger>]  the system takes the finger's touch away",
            "  back           the back key",
            "  size <w>x<h>   the surface changes size (a rotation, a split screen)",
            "  screenshot <file>  saves what the surface shows as a PNG file",
            "  recreate       the GL view loses its context and makes a new one (nativeInit again)",
            "  frames <n>     waits until the game has played n more frames (none while paused)",
            "  wait <s>       waits s seconds of real time",
            "  state          what the host shows now",
            "  calls          every call the game made on the host",
            "  help           this list",
            "  quit           ends the run (so does the end of the input)");

    private Launcher() {}

    /** The launcher's command line. */
    private static final class Options {
        String library = System.getProperty(LIBRARY_PROPERTY);
        String surface = System.getProperty(SURFACE_PROPERTY);
        int width = 1080;
        int height = 1920;
        Boolean bannerAtBottom;  // null: the side the game stores at its start-up (the top)
        int fps = 60;            // frames a second the renderer asks for
        boolean fixedStep;       // each frame steps 1/fps of game time, not the real time between frames
    }

    public static void main(String[] args) throws InterruptedException, IOException {
        Options options = parse(args);
        if (options == null) System.exit(2);
        HostOptions host = HostOptions.fromEnvironment(System.getenv("TOBBELMERE_OPTIONS"), System.getenv());
        if (host.error() != null) {
            System.err.println("launcher: TOBBELMERE_OPTIONS: " + host.error());
            System.exit(2);
        }
        if (!load(options.library)) System.exit(1);

        Renderer renderer = new Renderer(options, host);
        EngineActivity.setRendererThread(renderer::runOnRenderer);
        EngineGLSurfaceView.setGLThread(renderer::queueEvent);
        renderer.start();
        renderer.awaitStarted();
        if (renderer.failure instanceof IllegalArgumentException refused) {
            System.err.println("launcher: --size " + options.width + "x" + options.height + " refused: " + refused.getMessage());
            System.exit(2);
        }
        if (renderer.failure != null) {
            System.err.println("launcher: the game did not start: " + renderer.failure);
            System.exit(1);
        }
        // However the VM ends, the renderer's thread shuts the game down first.
        Runtime.getRuntime().addShutdownHook(new Thread(renderer::finishFromShutdown, "LauncherShutdown"));
        // After the start-up, which stores the banner at the top.
        if (options.bannerAtBottom != null) AppActivity.setBannerSide(options.bannerAtBottom);
        HostRecord.say("type help for the commands");
        console(new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8)), renderer);
        renderer.finish();
    }

    private static Options parse(String[] args) {
        Options options = new Options();
        for (int i = 0; i < args.length; ++i) {
            String arg = args[i];
            boolean hasValue = i + 1 < args.length;
            if (arg.equals("--library") && hasValue) {
                options.library = args[++i];
            } else if (arg.equals("--surface") && hasValue) {
                options.surface = args[++i];
            } else if (arg.equals("--size") && hasValue) {
                int[] size = size(args[++i]);
                if (size == null) {
                    System.err.println("launcher: --size takes WIDTHxHEIGHT in pixels, e.g. 1080x1920");
                    return null;
                }
                options.width = size[0];
                options.height = size[1];
            } else if (arg.equals("--fps") && hasValue) {
                try {
                    options.fps = Integer.parseInt(args[++i]);
                } catch (NumberFormatException bad) {
                    options.fps = 0;
                }
                if (options.fps <= 0 || options.fps > MOST_FPS) {
                    System.err.println("launcher: --fps takes the frames a second, from 1 to " + MOST_FPS);
                    return null;
                }
            } else if (arg.equals("--fixed-step")) {
                options.fixedStep = true;
            } else if (arg.equals("--banner") && hasValue) {
                options.bannerAtBottom = bannerSide(args[++i]);
                if (options.bannerAtBottom == null) {
                    System.err.println("launcher: --banner takes top or bottom");
                    return null;
                }
            } else {
                System.err.println("launcher: unknown argument " + arg);
                System.err.println("usage: Launcher --library PATH [--surface PATH] [--size WIDTHxHEIGHT]"
                        + " [--banner top|bottom] [--fps N] [--fixed-step] (or -D" + LIBRARY_PROPERTY + "=PATH -D"
                        + SURFACE_PROPERTY + "=PATH)");
                return null;
            }
        }
        if (options.library == null || options.library.isEmpty()) {
            System.err.println("launcher: no game library: give --library PATH or -D" + LIBRARY_PROPERTY + "=PATH");
            return null;
        }
        return options;
    }

    /** "WIDTHxHEIGHT" as {width, height}, both above 0; null for anything else. */
    private static int[] size(String text) {
        String[] wh = text.split("x", -1);
        if (wh.length != 2) return null;
        try {
            int width = Integer.parseInt(wh[0]);
            int height = Integer.parseInt(wh[1]);
            return width > 0 && height > 0 ? new int[] {width, height} : null;
        } catch (NumberFormatException bad) {
            return null;
        }
    }

    /** true for "bottom", false for "top", null for anything else. */
    private static Boolean bannerSide(String side) {
        if (side.equals("bottom")) return Boolean.TRUE;
        if (side.equals("top")) return Boolean.FALSE;
        return null;
    }

    private static boolean load(String library) {
        String path = new File(library).getAbsolutePath();
        try {
            System.load(path);  // runs the library's JNI_OnLoad
        } catch (UnsatisfiedLinkError failed) {
            System.err.println("launcher: cannot load " + path + ": " + failed.getMessage());
            return false;
        }
        HostRecord.say("loaded " + path);
        return true;
    }

    /** Plays the host's part from the console until "quit" or the end of the input. */
    private static void console(BufferedReader in, Renderer renderer) throws IOException {
        for (String line; (line = in.readLine()) != null; ) {
            String command = line.strip();
            if (command.isEmpty()) continue;
            if (command.equals("quit")) return;
            try {
                run(command, renderer);
            } catch (UnsatisfiedLinkError missing) {
                HostRecord.say("the game library does not export that native: " + missing.getMessage());
            }
        }
    }

    private static void run(String command, Renderer renderer) {
        char first = command.charAt(0);
        if (Character.isDigit(first) || first == '-' || first == '+') {
            scale(command);
        } else if (command.startsWith("scale ")) {
            scale(command.substring("scale ".length()));
        } else if (command.startsWith("banner ")) {
            Boolean bottom = bannerSide(command.substring("banner ".length()).strip());
            if (bottom == null) HostRecord.say("banner takes top or bottom, e.g. banner bottom");
            else AppActivity.setBannerSide(bottom);
        } else if (command.equals("ad")) {
            HostRecord.say("a video advertisement is ready: calling isAdColonyAdAvailable");
            JNIBridge.isAdColonyAdAvailable();
        } else if (command.equals("shown")) {
            HostRecord.say("the video advertisement was shown: calling AdColonyVideoShown");
            JNIBridge.AdColonyVideoShown();
        } else if (command.equals("pause")) {
            // The frames stop first: no frame comes between the game's pause and the stop.
            renderer.setPaused(true);
            AppActivity.activity().onPause();
        } else if (command.equals("resume")) {
            AppActivity.activity().onResume();
            renderer.setPaused(false);
        } else if (command.startsWith("down ") || command.startsWith("move ") || command.startsWith("up ")
                || command.startsWith("cancel ")) {
            touch(command);
        } else if (command.equals("back")) {
            HostRecord.say("the back key");
            EngineGLSurfaceView.onKeyDown(EngineGLSurfaceView.KEYCODE_BACK);
        } else if (command.startsWith("size ")) {
            int[] size = size(command.substring("size ".length()).strip());
            if (size == null) HostRecord.say("size takes WIDTHxHEIGHT in pixels, e.g. size 1024x768");
            else renderer.runOnRenderer(() -> renderer.resizeSurface(size[0], size[1]));
        } else if (command.startsWith("screenshot ")) {
            screenshot(command.substring("screenshot ".length()).strip(), renderer);
        } else if (command.equals("recreate")) {
            HostRecord.say("the GL view's context is lost: making a new one");
            renderer.runOnRenderer(renderer::recreateSurface);
        } else if (command.startsWith("frames ")) {
            awaitFrames(command.substring("frames ".length()).strip(), renderer);
        } else if (command.startsWith("wait ")) {
            waitSeconds(command.substring("wait ".length()).strip());
        } else if (command.equals("state")) {
            HostRecord.say(AppActivity.state());
        } else if (command.equals("calls")) {
            for (String call : HostRecord.all()) System.out.println("  " + call);
        } else if (command.equals("help")) {
            System.out.println(HELP);
        } else {
            HostRecord.say("unknown command '" + command + "' (help lists them)");
        }
    }

    private static void awaitFrames(String count, Renderer renderer) {
        final int n;
        try {
            n = Integer.parseInt(count);
        } catch (NumberFormatException bad) {
            HostRecord.say("frames takes a whole number of frames, e.g. frames 40");
            return;
        }
        if (!renderer.awaitFrames(n)) HostRecord.say("no frames are played now (paused or ended)");
    }

    /** Waits {@code seconds} of real time, the frames going on meanwhile. */
    private static void waitSeconds(String seconds) {
        final double s;
        try {
            s = Double.parseDouble(seconds);
        } catch (NumberFormatException bad) {
            HostRecord.say("wait takes seconds, e.g. wait 1.5");
            return;
        }
        if (!(s >= 0 && s <= 3600)) {
            HostRecord.say("wait takes from 0 to 3600 seconds");
            return;
        }
        try {
            Thread.sleep(Math.round(s * 1000));
        } catch (InterruptedException stop) {
            Thread.currentThread().interrupt();
        }
    }

    /** "down X Y [F]", "move X Y [F]", "up X Y [F]", "cancel X Y [F]": the drawing view's
     *  finger F (0 when not given), in surface pixels from the top-left corner, queued for the
     *  renderer's thread as the view's touches are. */
    private static void touch(String command) {
        String[] words = command.split("\\s+");
        float x;
        float y;
        int finger = 0;
        try {
            if (words.length != 3 && words.length != 4) throw new NumberFormatException();
            x = Float.parseFloat(words[1]);
            y = Float.parseFloat(words[2]);
            if (words.length == 4) finger = Integer.parseInt(words[3]);
            if (finger < 0) throw new NumberFormatException();
        } catch (NumberFormatException bad) {
            HostRecord.say(words[0] + " takes the surface pixel from the top-left corner and a finger from 0, e.g. "
                    + words[0] + " 540 960 1");
            return;
        }
        EngineGLSurfaceView.TouchAction action = switch (words[0]) {
            case "down" -> EngineGLSurfaceView.TouchAction.DOWN;
            case "move" -> EngineGLSurfaceView.TouchAction.MOVE;
            case "cancel" -> EngineGLSurfaceView.TouchAction.CANCEL;
            default -> EngineGLSurfaceView.TouchAction.UP;
        };
        HostRecord.say("touch " + words[0] + " at " + words[1] + ", " + words[2] + (words.length == 4 ? " (finger " + finger + ")" : ""));
        EngineGLSurfaceView.onTouchEvent(action, finger, x, y);
    }

    /** Saves the surface's pixels, read on the renderer's thread after its latest frame. */
    private static void screenshot(String file, Renderer renderer) {
        byte[] pixels = renderer.callOnRenderer(renderer::readSurface);
        if (pixels == null || pixels.length == 0) {
            HostRecord.say("no screenshot: there is no drawing surface");
            return;
        }
        File out = new File(file);
        try {
            HostSurface.writePng(pixels, renderer.width, renderer.height, out);
            HostRecord.say("screenshot saved to " + out.getPath());
        } catch (IOException failed) {
            HostRecord.say("screenshot not saved to " + out.getPath() + ": " + failed.getMessage());
        }
    }

    private static void scale(String text) {
        HostRecord.say("making room for the banner: calling ScaleMyView(\"" + text + "\")");
        JNIBridge.ScaleMyView(text);
    }

    /**
     * The renderer thread, the game's own thread as on the device: it makes the drawing
     * surface's GL context current, creates the surface, which starts the game, steps frames
     * until the launcher finishes or the game ends, and then shuts the game down.
     */
    private static final class Renderer extends Thread {
        volatile int width;
        volatile int height;
        private final String surfaceLibrary;
        private final HostOptions host;
        private final long framePeriodNanos;
        private final int fps;
        private final boolean fixedStep;
        private HostSurface surface;  // this thread's own
        private final Object lock = new Object();
        private boolean started;
        private volatile boolean running = true;
        private volatile boolean paused;
        private volatile boolean exiting;
        private final LinkedBlockingQueue<Runnable> events = new LinkedBlockingQueue<>();
        private long framesPlayed;  // guarded by lock
        volatile Throwable failure;

        Renderer(Options options, HostOptions host) {
            super("EngineRenderer");
            this.width = options.width;
            this.height = options.height;
            this.surfaceLibrary = options.surface;
            this.host = host;
            this.fps = options.fps;
            this.fixedStep = options.fixedStep;
            this.framePeriodNanos = 1_000_000_000L / options.fps;
        }

        @Override
        public void run() {
            try {
                makeSurface();
                configure();
                EngineRenderer.onSurfaceCreated(width, height);
            } catch (RuntimeException | Error e) {
                failure = e;
                running = false;
            } finally {
                synchronized (lock) {
                    started = true;
                    lock.notifyAll();
                }
            }
            if (failure != null) {
                releaseSurface();
                return;
            }
            final boolean gameEnded = stepFrames();
            try {
                EngineRenderer.onRendererEnding();
            } catch (UnsatisfiedLinkError missing) {
                HostRecord.say("the game library does not export that native: " + missing.getMessage());
            }
            releaseSurface();
            if (gameEnded) {
                exiting = true;
                System.exit(0);
            }
        }

        /** The host's configuration of the game, before its first nativeInit: the device's
         *  (language, folders) and the run's (TOBBELMERE_OPTIONS, the frame step). */
        private void configure() {
            for (HostOptions.Option o : host.options()) {
                if (!EngineRenderer.nativeSetHostOption(o.name(), o.value()))
                    HostRecord.say("the game refused the option " + o.name() + " = " + o.value());
            }
            if (host.headless()) {
                HostRecord.say("no sound device (--headless): the game records what it would play");
            } else {
                long output = HostSound.openOutput();
                if (output == 0) HostRecord.say("no sound device: the game records what it would play");
                else if (EngineRenderer.nativeSetSoundOutput(output)) HostRecord.say("the game plays its sound on the host's SDL output");
                else HostRecord.say("the game refused the sound output");
            }
            if (fixedStep && !EngineRenderer.nativeSetHostOption("fixed-step", Integer.toString(fps)))
                HostRecord.say("the game refused a fixed step");
            HostRecord.say(String.format(Locale.ROOT, "%d frames a second, each stepping %s", fps,
                    fixedStep ? String.format(Locale.ROOT, "%.4f s of game time", 1.0 / fps)
                              : "the real time since the frame before"));
        }

        /** The GL view's surface: an OpenGL ES 2.0 context made current on this thread.
         *  @throws IllegalArgumentException when the context cannot draw a surface that large */
        private void makeSurface() {
            if (surfaceLibrary == null || surfaceLibrary.isEmpty()) {
                HostRecord.say("no surface helper given (--surface): the game has no GL context to draw into");
                return;
            }
            if (HostSurface.load(surfaceLibrary)) surface = HostSurface.create(width, height);
            if (surface == null) HostRecord.say("no OpenGL ES 2.0 context: the game has nothing to draw into");
            else HostRecord.say("OpenGL ES 2.0 context current on the renderer's thread: " + surface.description());
        }

        /** The context is lost and made again, as after the device's GL view lost it: the
         *  surface is created anew, which the game answers by restoring its drawing state. */
        void recreateSurface() {
            releaseSurface();
            makeSurface();
            EngineRenderer.onSurfaceCreated(width, height);
        }

        /** The surface changes size, as a device's view does when it rotates or shares the
         *  screen: the renderer's surface-changed call tells the game. A size the context
         *  cannot draw is refused, and the surface stays as it was. */
        void resizeSurface(int newWidth, int newHeight) {
            if (surface != null) {
                try {
                    if (!surface.resize(newWidth, newHeight)) {
                        HostRecord.say("the surface cannot be made " + newWidth + " x " + newHeight + " pixels");
                        return;
                    }
                } catch (IllegalArgumentException refused) {
                    HostRecord.say("size refused: " + refused.getMessage());
                    return;
                }
            }
            width = newWidth;
            height = newHeight;
            EngineRenderer.onSurfaceChanged(newWidth, newHeight);
        }

        private void releaseSurface() {
            if (surface != null) surface.release();
            surface = null;
        }

        /** The surface's pixels after the latest frame (this thread); null without a surface. */
        byte[] readSurface() {
            return surface == null ? null : surface.readPixels();
        }

        /** Steps frames (none while paused) and carries out the renderer events between them,
         *  until the launcher finishes (false) or the game ends (true). How long the first
         *  frame took from the call of nativeInit is said (wall and this thread's CPU time). */
        private boolean stepFrames() {
            boolean first = true;
            long nextFrame = System.nanoTime();
            while (running) {
                if (!paused) {
                    if (!EngineRenderer.renderFrame()) {
                        HostRecord.say("the game ended");
                        return true;
                    }
                    if (first) {
                        first = false;
                        if (surface != null) surface.finish();
                        final long wall = System.nanoTime() - EngineRenderer.initCalledNanos();
                        final long cpu = EngineRenderer.threadCpuNanos() - EngineRenderer.initCalledCpuNanos();
                        HostRecord.say(String.format(Locale.ROOT,
                                "first frame drawn %.1f ms after nativeInit (%.1f ms of the renderer thread's CPU time)",
                                wall / 1e6, cpu / 1e6));
                    }
                    synchronized (lock) {
                        ++framesPlayed;
                        lock.notifyAll();
                    }
                }
                // The events until the next frame is due, at the chosen rate; after a stall the
                // frames go on from now, none made up.
                nextFrame = Math.max(nextFrame + framePeriodNanos, System.nanoTime());
                try {
                    do {
                        long left = nextFrame - System.nanoTime();
                        Runnable e = left > 0 ? events.poll(left, TimeUnit.NANOSECONDS) : events.poll();
                        if (e == null) break;
                        e.run();
                    } while (running);
                } catch (InterruptedException stop) {
                    return false;
                }
            }
            return false;
        }

        /** Runs {@code task} on this thread between frames and waits for it; nothing once the
         *  renderer has ended. An error the task threw is thrown here. */
        void runOnRenderer(Runnable task) {
            callOnRenderer(() -> {
                task.run();
                return null;
            });
        }

        /** Queues {@code task} for this thread without waiting (the view's queueEvent). */
        void queueEvent(Runnable task) {
            events.add(task);
        }

        /** As runOnRenderer, with the task's result; null once the renderer has ended. */
        <T> T callOnRenderer(Callable<T> task) {
            FutureTask<T> event = new FutureTask<>(task);
            if (Thread.currentThread() == this) {
                event.run();
            } else {
                events.add(event);
            }
            while (true) {
                try {
                    return event.get(WAIT_MILLIS, TimeUnit.MILLISECONDS);
                } catch (TimeoutException notYet) {
                    if (!isAlive()) return null;
                } catch (InterruptedException stop) {
                    Thread.currentThread().interrupt();
                    return null;
                } catch (ExecutionException failed) {
                    Throwable cause = failed.getCause();
                    if (cause instanceof Error error) throw error;
                    if (cause instanceof RuntimeException runtime) throw runtime;
                    throw new IllegalStateException(cause);
                }
            }
        }

        /** Waits until {@code n} more frames have been played; false when none are played
         *  (paused, or the renderer has ended) before that. */
        boolean awaitFrames(int n) {
            synchronized (lock) {
                final long target = framesPlayed + Math.max(0, n);
                while (framesPlayed < target) {
                    if (paused || !isAlive()) return false;
                    try {
                        lock.wait(WAIT_MILLIS);
                    } catch (InterruptedException stop) {
                        Thread.currentThread().interrupt();
                        return false;
                    }
                }
                return true;
            }
        }

        /** Stops or restarts the frames (the activity in the background or back). */
        void setPaused(boolean on) {
            paused = on;
        }

        void awaitStarted() throws InterruptedException {
            synchronized (lock) {
                while (!started) lock.wait();
            }
        }

        /** Stops the frames and waits for the game's shutdown to end. */
        void finish() throws InterruptedException {
            running = false;
            join();
        }

        /** The VM is ending: as finish(), unless this thread itself is the one ending it. */
        void finishFromShutdown() {
            if (exiting) return;
            try {
                finish();
            } catch (InterruptedException stop) {
                Thread.currentThread().interrupt();
            }
        }
    }
}
