package com.marrowfen.host;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * The drawing surface of the stand-in's GL view: an OpenGL ES 2.0 context on an offscreen
 * surface of the view's size, made current on the renderer's thread before the game's
 * nativeInit, as the device's view does on its GL thread. The context comes from the
 * stand-in's own helper library (host/native), never from the game library. Every method
 * but {@link #load} and {@link #writePng} runs on the thread the surface was made on.
 */
public final class HostSurface {
    private static boolean loaded;

    private long handle;
    private int width;
    private int height;

    private HostSurface(long handle, int width, int height) {
        this.handle = handle;
        this.width = width;
        this.height = height;
    }

    /** Loads the helper library at {@code path}; false, and the reason said, when it cannot. */
    public static synchronized boolean load(String path) {
        if (loaded) return true;
        String absolute = new File(path).getAbsolutePath();
        try {
            System.load(absolute);
        } catch (UnsatisfiedLinkError failed) {
            System.err.println("host: cannot load the surface helper " + absolute + ": " + failed.getMessage());
            return false;
        }
        loaded = true;
        return true;
    }

    /** Whether the helper library is loaded. */
    public static synchronized boolean loaded() {
        return loaded;
    }

    /** Makes an OpenGL ES 2.0 context on a surface of {@code width} x {@code height} pixels
     *  current on the calling thread; null when the helper is not loaded or no context can
     *  be made (the helper says why on standard error).
     *  @throws IllegalArgumentException when the context cannot draw a surface that large */
    public static HostSurface create(int width, int height) {
        synchronized (HostSurface.class) {
            if (!loaded) return null;
        }
        long handle = nativeCreate(width, height);
        return handle == 0 ? null : new HostSurface(handle, width, height);
    }

    public int width() {
        return width;
    }

    public int height() {
        return height;
    }

    /** Gives the surface {@code width} x {@code height} pixels (its content is lost); false,
     *  and the helper says why, when EGL refuses.
     *  @throws IllegalArgumentException when the context cannot draw a surface that large */
    public boolean resize(int newWidth, int newHeight) {
        if (handle == 0 || !nativeResize(handle, newWidth, newHeight)) return false;
        width = newWidth;
        height = newHeight;
        return true;
    }

    /** The context's GL renderer and version ("llvmpipe ..., OpenGL ES 3.2 Mesa ..."). */
    public String description() {
        return handle == 0 ? "" : nativeDescription(handle);
    }

    /** Waits until everything drawn so far is on the surface (glFinish). */
    public void finish() {
        if (handle != 0) nativeFinish(handle);
    }

    /** The surface's pixels as RGBA bytes, top row first (read with glReadPixels, whose rows
     *  come bottom first). */
    public byte[] readPixels() {
        return handle == 0 ? new byte[0] : nativeReadPixels(handle);
    }

    /** Releases the context and its surface (after the game's last GL call). */
    public void release() {
        if (handle == 0) return;
        nativeDestroy(handle);
        handle = 0;
    }

    /** Writes RGBA pixels (top row first) as an opaque PNG file, as a screen shows them. */
    public static void writePng(byte[] rgba, int width, int height, File file) throws IOException {
        if (rgba.length != width * height * 4) throw new IOException("no pixels of a " + width + " x " + height + " surface");
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        int[] row = new int[width];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int at = (y * width + x) * 4;
                row[x] = (rgba[at] & 0xff) << 16 | (rgba[at + 1] & 0xff) << 8 | (rgba[at + 2] & 0xff);
            }
            image.setRGB(0, y, width, 1, row, 0, width);
        }
        if (!ImageIO.write(image, "png", file)) throw new IOException("no PNG writer");
    }

    private static native long nativeCreate(int width, int height);

    private static native boolean nativeResize(long handle, int width, int height);

    private static native String nativeDescription(long handle);

    private static native void nativeFinish(long handle);

    private static native byte[] nativeReadPixels(long handle);

    private static native void nativeDestroy(long handle);
}
