package com.orvane.pilo.app;

import android.opengl.GLSurfaceView;
import com.orvane.pilo.PiloRenderer;
import java.util.concurrent.atomic.AtomicBoolean;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Runs on the GL thread. Each new surface size (and each new context) is a native
 * init: the first starts the game, later ones re-create the drawing state and refit
 * the screens. A new GL thread after the old one ended becomes the engine thread.
 */
final class PiloGlRenderer implements GLSurfaceView.Renderer {
    // Once per process, before the first native init: later GL threads are not yet the
    // engine thread when they would give them, and the library keeps them anyway.
    private static final AtomicBoolean pathsGiven = new AtomicBoolean(false);

    private final String assetDir;
    private final String writableDir;
    // Asks the view for the next frame; the view draws only on request.
    private final Runnable requestFrame;
    private long lastFrameNanos;

    PiloGlRenderer(String assetDir, String writableDir, Runnable requestFrame) {
        this.assetDir = assetDir;
        this.writableDir = writableDir;
        this.requestFrame = requestFrame;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        lastFrameNanos = 0;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        if (!pathsGiven.getAndSet(true)) {
            PiloRenderer.nativeSetResourcePaths(assetDir, writableDir);
        }
        PiloRenderer.nativeInit(width, height, PiloHost.JNI_NAME);
        requestFrame.run();
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        final long now = System.nanoTime();
        final float dt = lastFrameNanos == 0 ? 1f / 60 : (now - lastFrameNanos) / 1e9f;
        lastFrameNanos = now;
        PiloRenderer.nativeRender(dt);
        if (PiloRenderer.nativeWantsFrames()) {
            requestFrame.run();
        } else {
            // Nothing moved in the pause: the next frame after it is one frame long.
            lastFrameNanos = 0;
        }
    }
}
