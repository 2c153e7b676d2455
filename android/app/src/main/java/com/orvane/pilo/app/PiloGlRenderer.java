package com.orvane.pilo.app;

import android.opengl.GLSurfaceView;
import com.orvane.pilo.PiloRenderer;
import java.util.concurrent.atomic.AtomicBoolean;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Runs on the GL thread. A new EGL context (onSurfaceCreated) is a native init: the
 * first starts the game, later ones re-create the drawing state. Every other surface
 * change (a resume, the screen off and on, a multi-window resize: the context is kept,
 * setPreserveEGLContextOnPause) only hands the library the new size. A new GL thread
 * after the old one ended becomes the engine thread.
 */
final class PiloGlRenderer implements GLSurfaceView.Renderer {
    // Once per process, before the first native init: later GL threads are not yet the
    // engine thread when they would give them, and the library keeps them anyway.
    private static final AtomicBoolean pathsGiven = new AtomicBoolean(false);

    private final String assetDir;
    private final String writableDir;
    // Asks the view for the next frame; the view draws only on request.
    private final Runnable requestFrame;
    private boolean newContext;
    private long lastFrameNanos;
    // Set on the UI thread when the activity comes back: the time in the background is
    // not a frame's.
    private volatile boolean clockStale = true;

    PiloGlRenderer(String assetDir, String writableDir, Runnable requestFrame) {
        this.assetDir = assetDir;
        this.writableDir = writableDir;
        this.requestFrame = requestFrame;
    }

    /** The next frame is one frame long, whatever time has passed. Any thread. */
    void restartClock() {
        clockStale = true;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        newContext = true;
        clockStale = true;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        if (newContext) {
            newContext = false;
            if (!pathsGiven.getAndSet(true)) {
                PiloRenderer.nativeSetResourcePaths(assetDir, writableDir);
            }
            PiloRenderer.nativeInit(width, height, PiloHost.JNI_NAME);
        } else {
            PiloRenderer.nativeResize(width, height);
        }
        requestFrame.run();
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        final long now = System.nanoTime();
        final float dt;
        if (clockStale || lastFrameNanos == 0) {
            clockStale = false;
            dt = 1f / 60;
        } else {
            // The library bounds a frame's time as well (0.1 s).
            dt = (now - lastFrameNanos) / 1e9f;
        }
        lastFrameNanos = now;
        PiloRenderer.nativeRender(dt);
        if (PiloRenderer.nativeWantsFrames()) {
            requestFrame.run();
        } else {
            // Nothing moved in the pause: the next frame after it is one frame long.
            clockStale = true;
        }
    }
}
