package com.orvane.pilo.test;

/** A host class whose JNI name is 100 characters long: one too many for the game. */
public final class HostNameOfOneHundredCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX {
    public static final String JNI_NAME = "com/orvane/pilo/test/HostNameOfOneHundredCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

    private HostNameOfOneHundredCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX() {}

    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);
}
