package com.orvane.pilo.test;

import java.util.ArrayList;
import java.util.List;

/**
 * The host class the scenarios hand to native init. The game makes instances of it
 * without running a constructor, so everything it records is static.
 */
public class TestHost {
    public static final String JNI_NAME = "com/orvane/pilo/test/TestHost";

    /** Every host call, in order: "kinoShowAds 20736", "setRanking 0 1500", ... */
    public static final List<String> calls = new ArrayList<>();
    public static final List<Long> adHandles = new ArrayList<>();
    /** The name of the Java thread each call came on. */
    public static final List<String> threads = new ArrayList<>();
    /** Whether each instance the game called on had been constructed. */
    public static final List<Boolean> constructed = new ArrayList<>();
    /** The host method that throws on its next call, or null. */
    public static String throwOnce;

    // Not a constant: javac would fold a constant into the reads below.
    private boolean madeByConstructor;

    public TestHost() {
        madeByConstructor = true;
    }

    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);

    public static synchronized void clear() {
        calls.clear();
        adHandles.clear();
        threads.clear();
        constructed.clear();
        throwOnce = null;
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

    private static synchronized void record(TestHost self, String method, String args) {
        calls.add(args.isEmpty() ? method : method + " " + args);
        threads.add(Thread.currentThread().getName());
        constructed.add(self.madeByConstructor);
        if (method.equals(throwOnce)) {
            throwOnce = null;
            throw new IllegalStateException("test host failure in " + method);
        }
    }

    public void kinoShowAds(long handle) {
        synchronized (TestHost.class) {
            adHandles.add(handle);
        }
        record(this, "kinoShowAds", Long.toString(handle));
    }

    public void kinoEventType(String type, String value) {
        record(this, "kinoEventType", type + " " + value);
    }

    public void showNews() {
        record(this, "showNews", "");
    }

    public void showRanking(int board) {
        record(this, "showRanking", Integer.toString(board));
    }

    public void setRanking(int board, int score) {
        record(this, "setRanking", board + " " + score);
    }
}
