package com.orvane.pilo.app;

import android.util.Log;

/**
 * The host class libpilo calls. The game makes instances without running a
 * constructor, so nothing here may rely on instance state.
 *
 * <p>STAND-INS: the advertisement, news and leaderboard services are not part of this
 * project. Each method below answers at once (an advertisement is "closed" as soon as
 * it is asked for) and only logs; a release build replaces them with the real services.
 */
public class PiloHost {
    public static final String JNI_NAME = "com/orvane/pilo/app/PiloHost";
    private static final String TAG = "pilo-host";

    // Registered by libpilo at native init; callable from any thread.
    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);

    // Set by the activity. The view draws only on request, and a native called off the
    // GL thread runs at the next frame: a real service answering on its own thread
    // calls answer(), which asks for that frame.
    static volatile Runnable frameRequester;

    /** Hands an advertisement's "closed" back to the game, from any thread. */
    static void answer(long handle) {
        nativeCallback(handle);
        final Runnable request = frameRequester;
        if (request != null) {
            request.run();
        }
    }

    /** STAND-IN: no advertisement is shown; the game is told at once that it closed. */
    public void kinoShowAds(long handle) {
        Log.i(TAG, "advertisement " + handle + " (stand-in: closed at once)");
        answer(handle);
    }

    /** STAND-IN: events such as the promotion banner's link are only logged. */
    public void kinoEventType(String type, String value) {
        Log.i(TAG, "event " + type + " " + value + " (stand-in)");
    }

    /** STAND-IN: no news service. */
    public void showNews() {
        Log.i(TAG, "news (stand-in)");
    }

    /** STAND-IN: no leaderboard service. */
    public void showRanking(int board) {
        Log.i(TAG, "leaderboard " + board + " (stand-in)");
    }

    /** STAND-IN: the score is only logged. */
    public void setRanking(int board, int score) {
        Log.i(TAG, "score " + score + " for leaderboard " + board + " (stand-in)");
    }
}
