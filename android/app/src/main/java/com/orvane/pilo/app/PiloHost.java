package com.orvane.pilo.app;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;
import java.util.Locale;
import java.util.concurrent.atomic.AtomicReference;

/**
 * The host class libpilo calls. The game makes instances without running a
 * constructor, so nothing here may rely on instance state.
 *
 * <p>STAND-INS: the advertisement, news and leaderboard services are not part of this
 * project. The advertisement is "closed" as soon as it is asked for, news only logs, and
 * with no leaderboard service (hasLeaderboard) HIGH SCORE shows the game's own best
 * scores. A release build with real services replaces these. The banner's link opens
 * in the phone's browser.
 */
public class PiloHost {
    public static final String JNI_NAME = "com/orvane/pilo/app/PiloHost";
    private static final String TAG = "pilo-host";
    // STAND-IN: set to true when showRanking reaches a real leaderboard service.
    private static final boolean LEADERBOARD_SERVICE = false;

    // Registered by libpilo at native init; callable from any thread.
    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);

    // Set by the activity on show. The view draws only on request, and a native called
    // off the GL thread runs at the next frame: a real service answering on its own
    // thread calls answer(), which asks for that frame. A later activity may take these
    // over before an earlier one is destroyed, so each clears only what is still its own.
    private static final AtomicReference<Runnable> frameRequester = new AtomicReference<>();
    private static final AtomicReference<Activity> activity = new AtomicReference<>();

    static void attach(Activity shown, Runnable requestFrame) {
        activity.set(shown);
        frameRequester.set(requestFrame);
    }

    static void detach(Activity gone, Runnable requestFrame) {
        activity.compareAndSet(gone, null);
        frameRequester.compareAndSet(requestFrame, null);
    }

    /** Hands an advertisement's "closed" back to the game, from any thread. */
    static void answer(long handle) {
        nativeCallback(handle);
        final Runnable request = frameRequester.get();
        if (request != null) {
            request.run();
        }
    }

    /** Whether showRanking reaches a leaderboard; asked by libpilo. */
    public static boolean hasLeaderboard() {
        return LEADERBOARD_SERVICE;
    }

    /** STAND-IN: no advertisement is shown; the game is told at once that it closed. */
    public void kinoShowAds(long handle) {
        Log.i(TAG, "advertisement " + handle + " (stand-in: closed at once)");
        answer(handle);
    }

    /** "openURL" (the promotion banner's link) opens http and https addresses. */
    public void kinoEventType(String type, String value) {
        if ("openURL".equals(type)) {
            openLink(value);
            return;
        }
        Log.i(TAG, "event " + type + " " + value + " (not handled)");
    }

    /** STAND-IN: no news service. */
    public void showNews() {
        Log.i(TAG, "news (stand-in)");
    }

    /** STAND-IN: no leaderboard service; hasLeaderboard() keeps the game from asking. */
    public void showRanking(int board) {
        Log.i(TAG, "leaderboard " + board + " (stand-in)");
    }

    /** STAND-IN: the score is only logged (the game keeps its own best scores). */
    public void setRanking(int board, int score) {
        Log.i(TAG, "score " + score + " for leaderboard " + board + " (stand-in)");
    }

    // The address comes from the promotion service: only web links leave the app, and
    // on the UI thread, as starting an activity must.
    static boolean isWebLink(String url) {
        if (url == null) {
            return false;
        }
        final String lower = url.toLowerCase(Locale.ROOT);
        return (lower.startsWith("http://") && url.length() > 7)
                || (lower.startsWith("https://") && url.length() > 8);
    }

    private static void openLink(String url) {
        if (!isWebLink(url)) {
            Log.e(TAG, "not opening \"" + url + "\": only http and https addresses are opened");
            return;
        }
        final Activity shown = activity.get();
        if (shown == null) {
            Log.w(TAG, "no activity on show; link not opened");
            return;
        }
        shown.runOnUiThread(() -> {
            try {
                shown.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
            } catch (ActivityNotFoundException e) {
                Log.e(TAG, "no app opens " + url);
            }
        });
    }
}
