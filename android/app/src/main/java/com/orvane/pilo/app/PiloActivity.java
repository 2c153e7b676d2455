package com.orvane.pilo.app;

import android.app.Activity;
import android.graphics.Color;
import android.graphics.Insets;
import android.media.AudioManager;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.Gravity;
import android.view.MotionEvent;
import android.view.View;
import android.view.ViewGroup;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowInsetsController;
import android.widget.FrameLayout;
import android.widget.TextView;
import com.orvane.pilo.PiloAudio;
import com.orvane.pilo.PiloRenderer;
import java.io.File;
import java.io.IOException;
import java.security.GeneralSecurityException;

/**
 * The game's one screen: full screen (immersive), kept clear of display cutouts, a
 * GLSurfaceView whose renderer drives libpilo on the GL thread. The first start of an
 * installation shows the asset copy's progress first (or why it failed). Everything the
 * UI thread learns (touches, the lifecycle, the back button) is handed to the GL thread
 * with queueEvent, in order.
 */
public final class PiloActivity extends Activity {
    private static final String TAG = "pilo";

    private FrameLayout root;
    private TextView message;
    private GLSurfaceView view;
    private PiloGlRenderer renderer;
    private Runnable requestFrame;

    private final AssetInstaller.Listener copyNews = new AssetInstaller.Listener() {
        private int shownPercent = -1;

        @Override
        public void progress(int filesDone, int filesTotal) {
            final int percent = filesDone * 100 / Math.max(1, filesTotal);
            if (percent != shownPercent) {
                shownPercent = percent;
                runOnUiThread(() -> showMessage("Preparing the game\u2026 " + percent + "%"));
            }
        }

        @Override
        public void finished(File folder) {
            runOnUiThread(() -> {
                if (!isFinishing()) {
                    startGame(folder);
                }
            });
        }

        @Override
        public void failed(String reason) {
            runOnUiThread(() -> showMessage("The game's files could not be unpacked ("
                    + reason + ").\n\nFree some storage space, then start the game again."));
        }
    };

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // The volume keys change the game's sound, not the ringer.
        setVolumeControlStream(AudioManager.STREAM_MUSIC);
        root = new FrameLayout(this);
        root.setBackgroundColor(Color.BLACK);
        // From API 35 the window is drawn edge to edge: the game keeps clear of the
        // display's cutouts (the bars are hidden while the game is on show).
        root.setOnApplyWindowInsetsListener((v, insets) -> {
            keepClearOf(v, insets);
            return insets;
        });
        setContentView(root);
        enterImmersive();

        final File assets = AssetInstaller.installed(this);
        if (assets != null) {
            startGame(assets);
        } else {
            showMessage("Preparing the game\u2026");
            AssetInstaller.installInBackground(this, copyNews);
        }
    }

    private void startGame(File assets) {
        if (view != null) {
            return;
        }
        // One player for the process: the engine's sound state outlives this activity.
        PiloAudio.setPlayer(AndroidSoundPlayer.get(this));
        final File trusted = trustedCertificates();
        System.loadLibrary("pilo");
        // Before the first native init: its splash makes the first request.
        PiloRenderer.nativeSetPromotionServer(BuildConfig.PROMOTION_SERVER);
        PiloRenderer.nativeSetPromotionCaFile(trusted == null ? "" : trusted.getAbsolutePath());

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setPreserveEGLContextOnPause(true);
        requestFrame = view::requestRender;
        renderer = new PiloGlRenderer(assets.getAbsolutePath(),
                getFilesDir().getAbsolutePath(), requestFrame);
        view.setRenderer(renderer);
        // Frames only while something changes: a still screen costs nothing.
        view.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        view.setOnTouchListener((v, event) -> touched(event));
        PiloHost.attach(this, requestFrame);
        root.removeAllViews();
        message = null;
        root.addView(view, ViewGroup.LayoutParams.MATCH_PARENT,
                ViewGroup.LayoutParams.MATCH_PARENT);
    }

    // libcurl cannot read the platform's store itself; without this file an https
    // promotion service is refused (the check stays on).
    private File trustedCertificates() {
        try {
            return TrustedCertificates.export(TrustedCertificates.platformStore(),
                    getNoBackupFilesDir(), AssetInstaller.installationKey(this));
        } catch (IOException | GeneralSecurityException e) {
            Log.e(TAG, "the platform's trusted certificates could not be written (" + e
                    + "); an https promotion service will be refused");
            return null;
        }
    }

    private void showMessage(String text) {
        if (view != null) {
            return;
        }
        if (message == null) {
            message = new TextView(this);
            message.setTextColor(Color.WHITE);
            message.setTextSize(18);
            message.setGravity(Gravity.CENTER);
            message.setPadding(48, 48, 48, 48);
            root.addView(message, ViewGroup.LayoutParams.MATCH_PARENT,
                    ViewGroup.LayoutParams.MATCH_PARENT);
        }
        message.setText(text);
    }

    @Override
    protected void onPause() {
        if (view != null) {
            send(PiloRenderer::nativeOnPause);
            view.onPause();
        }
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (view != null) {
            view.onResume();
            renderer.restartClock();
            send(PiloRenderer::nativeOnResume);
        }
    }

    @Override
    protected void onStop() {
        // Out of sight: the music player and the audio focus go until the game resumes.
        if (view != null) {
            AndroidSoundPlayer.get(this).suspend();
        }
        super.onStop();
    }

    @Override
    protected void onDestroy() {
        AssetInstaller.forget(copyNews);
        if (view != null) {
            PiloHost.detach(this, requestFrame);
        }
        super.onDestroy();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            enterImmersive();
        }
    }

    // With no predictive-back opt-in in the manifest, Back still arrives here on every
    // Android version.
    @Override
    @SuppressWarnings("deprecation")
    public void onBackPressed() {
        // The game takes Back in play (pause), on the pause panel (resume), on a result
        // and below the menu (to the menu); on the menu the app leaves as usual.
        if (view != null && PiloRenderer.nativeBackPressed()) {
            view.requestRender();
            return;
        }
        super.onBackPressed();
    }

    @SuppressWarnings("deprecation") // the only way before API 30
    private void enterImmersive() {
        final Window window = getWindow();
        if (Build.VERSION.SDK_INT >= 30) {
            window.setDecorFitsSystemWindows(false);
            final WindowInsetsController bars = window.getInsetsController();
            if (bars != null) {
                bars.hide(WindowInsets.Type.systemBars());
                bars.setSystemBarsBehavior(
                        WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE);
            }
        } else {
            window.getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                    | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_FULLSCREEN
                    | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                    | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                    | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
        }
    }

    // Cutouts become padding: the game's surface starts inside them. The bars are
    // hidden and, shown by a swipe, pass over the game for a moment without resizing it.
    // Before API 30 a full-screen window is kept out of a cutout by the system itself.
    private static void keepClearOf(View v, WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            final Insets clear = insets.getInsets(WindowInsets.Type.displayCutout());
            v.setPadding(clear.left, clear.top, clear.right, clear.bottom);
        }
    }

    // Positions relative to the game's surface, which may start inside a cutout's margin.
    private boolean touched(MotionEvent event) {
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
                return false;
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
