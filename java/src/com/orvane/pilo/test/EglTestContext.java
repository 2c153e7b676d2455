package com.orvane.pilo.test;

/**
 * A GL ES context made current on the calling thread by the test helper library, the
 * way GLSurfaceView makes one current on its render thread before it calls the
 * library.
 */
final class EglTestContext {
    private EglTestContext() {}

    /** Makes a new context of that size current (dropping any earlier one first). */
    static native boolean nativeCreate(int width, int height);

    /** Releases and destroys the context, with every GL object in it. */
    static native void nativeDestroy();

    /** RGBA, top row first, of what was drawn. */
    static native byte[] nativeReadPixels();
}
