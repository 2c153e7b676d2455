package com.orvane.pilo.test;

import java.util.ArrayList;
import java.util.List;

/**
 * A host class as the Android app's stand-in is: no leaderboard service, so HIGH SCORE
 * is the game's own. Instances are made without a constructor; all it records is static.
 */
public class LocalScoresHost {
    public static final String JNI_NAME = "com/orvane/pilo/test/LocalScoresHost";

    /** Every host call, in order: "kinoShowAds 20736", "showRanking 0", ... */
    public static final List<String> calls = new ArrayList<>();

    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);

    public static boolean hasLeaderboard() {
        return false;
    }

    public static synchronized int count(String method) {
        int n = 0;
        for (String c : calls) {
            if (c.equals(method) || c.startsWith(method + " ")) {
                n++;
            }
        }
        return n;
    }

    public static synchronized long lastAdHandle() {
        for (int i = calls.size() - 1; i >= 0; i--) {
            if (calls.get(i).startsWith("kinoShowAds ")) {
                return Long.parseLong(calls.get(i).substring("kinoShowAds ".length()));
            }
        }
        return 0;
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public void kinoShowAds(long handle) {
        record("kinoShowAds " + handle);
    }

    public void kinoEventType(String type, String value) {
        record("kinoEventType " + type + " " + value);
    }

    public void showNews() {
        record("showNews");
    }

    public void showRanking(int board) {
        record("showRanking " + board);
    }

    public void setRanking(int board, int score) {
        record("setRanking " + board + " " + score);
    }
}
