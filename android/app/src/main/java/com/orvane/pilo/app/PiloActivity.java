package com.orvane.pilo.app;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.view.MotionEvent;
import com.orvane.pilo.PiloAudio;
import com.orvane.pilo.PiloRenderer;
import java.io.File;
import java.io.IOException;
import java.security.GeneralSecurityException;

/**
 * The game's one screen: a GLSurfaceView whose renderer drives libpilo on the GL
 * thread. Everything the UI thread learns (touches, the lifecycle, the back button) is
 * handed to the GL thread with queueEvent, in order.
 */
public final class PiloActivity extends Activity {
    private static final String TAG = "pilo";

    private GLSurfaceView view;
    private AndroidSoundPlayer sound;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        final File assets = AssetInstaller.install(this);
        if (assets == null) {
            Log.e(TAG, "the game's files could not be unpacked; starting without them");
        }
        sound = new AndroidSoundPlayer();
        PiloAudio.setPlayer(sound);
        final File trusted = trustedCertificates();
        System.loadLibrary("pilo");
        // Before the first native init: its splash makes the first request.
        PiloRenderer.nativeSetPromotionServer(BuildConfig.PROMOTION_SERVER);
        PiloRenderer.nativeSetPromotionCaFile(trusted == null ? "" : trusted.getAbsolutePath());

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(new PiloGlRenderer(assets == null ? "" : assets.getAbsolutePath(),
                getFilesDir().getAbsolutePath(), view::requestRender));
        // Frames only while something changes: a still screen costs nothing.
        view.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        PiloHost.frameRequester = view::requestRender;
        setContentView(view);
    }

    // libcurl cannot read the platform's store itself; without this file an https
    // promotion service is refused (verification stays on).
    private File trustedCertificates() {
        try {
            return TrustedCertificates.export(TrustedCertificates.platformStore(), getFilesDir(),
                    AssetInstaller.version(this));
        } catch (IOException | GeneralSecurityException e) {
            Log.e(TAG, "the platform's trusted certificates could not be written (" + e
                    + "); an https promotion service will be refused");
            return null;
        }
    }

    @Override
    protected void onPause() {
        send(PiloRenderer::nativeOnPause);
        view.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        send(PiloRenderer::nativeOnResume);
    }

    @Override
    protected void onDestroy() {
        PiloHost.frameRequester = null;
        PiloAudio.setPlayer(null);
        sound.release();
        super.onDestroy();
    }

    @Override
    public void onBackPressed() {
        // During play the back button pauses; elsewhere it leaves as usual.
        int status = 2;
        try {
            status = PiloHost.nativeGetGameStatus();
        } catch (UnsatisfiedLinkError notStartedYet) {
            // The host natives exist from the first native init on.
        }
        if (status == 0) {
            send(PiloHost::nativeShowPausePopup);
            return;
        }
        super.onBackPressed();
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                post(PiloRenderer.TOUCH_BEGAN, event, event.getActionIndex());
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                post(PiloRenderer.TOUCH_ENDED, event, event.getActionIndex());
                return true;
            case MotionEvent.ACTION_MOVE:
                for (int i = 0; i < event.getPointerCount(); i++) {
                    post(PiloRenderer.TOUCH_MOVED, event, i);
                }
                return true;
            case MotionEvent.ACTION_CANCEL:
                for (int i = 0; i < event.getPointerCount(); i++) {
                    post(PiloRenderer.TOUCH_CANCELLED, event, i);
                }
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    // The event is recycled after this returns: copy what the GL thread needs now.
    private void post(int phase, MotionEvent event, int index) {
        final int id = event.getPointerId(index);
        final float x = event.getX(index);
        final float y = event.getY(index);
        send(() -> PiloRenderer.nativeTouch(phase, id, x, y));
    }

    // Every call handed to the GL thread wakes it for a frame, which runs the call.
    private void send(Runnable call) {
        view.queueEvent(call);
        view.requestRender();
    }
}
