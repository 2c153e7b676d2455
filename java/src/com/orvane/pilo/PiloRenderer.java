package com.orvane.pilo;

/**
 * The engine side of libpilo: what a host calls to start the game, hand it frames and
 * touches, and tell it about the application going to the background and back.
 * The host's own class receives three further natives when native init names it.
 */
public final class PiloRenderer {
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private PiloRenderer() {}

    /** Asset folder and writable folder; call before the first native init. */
    public static native void nativeSetResourcePaths(String assetDir, String writableDir);

    /**
     * Base address of the promotion service ("http://host/path"); call before the first
     * native init, whose splash makes the first request. Empty or null: no service, no
     * request and no banner.
     */
    public static native void nativeSetPromotionServer(String address);

    /**
     * Trusted certificates (a PEM file) for an https promotion service; the Android app
     * passes the bundle it writes from the platform's store. Empty or null: the library's
     * default. The service's certificate is always checked.
     */
    public static native void nativeSetPromotionCaFile(String pemFile);

    /**
     * Called each time the drawing surface is created. The first call starts the game;
     * later ones restore the drawing resources. {@code hostClassName} is the JNI name of
     * the host class ("com/example/Host"), at most 99 characters.
     */
    public static native void nativeInit(int width, int height, String hostClassName);

    /** One frame, {@code dt} seconds after the previous one. */
    public static native void nativeRender(float dt);

    /**
     * Whether another frame should be drawn soon: something on screen changes, or a call
     * waits for the next frame. A host that draws only on request (RENDERMODE_WHEN_DIRTY)
     * asks after each frame; while it is false the last frame is still right. Any thread.
     */
    public static native boolean nativeWantsFrames();

    /** A touch in drawing pixels, origin at the top left. */
    public static native void nativeTouch(int phase, int id, float x, float y);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /**
     * A new surface size while the drawing context is the same one (GLSurfaceView's
     * onSurfaceChanged without a new onSurfaceCreated): the screens refit, nothing is
     * re-created. A new context needs {@link #nativeInit} instead.
     */
    public static native void nativeResize(int width, int height);

    /**
     * The Back button: true when the game takes it (play pauses, the pause panel resumes,
     * a result panel or a screen below the menu returns to the menu); false on the menu
     * and the splash, where the host lets the app leave. Any thread.
     */
    public static native boolean nativeBackPressed();
}
