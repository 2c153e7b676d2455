package com.orvane.pilo.test;

/** A host class whose JNI name is 99 characters long: the longest name the game accepts. */
public final class HostNameOfNinetyNineCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX {
    public static final String JNI_NAME = "com/orvane/pilo/test/HostNameOfNinetyNineCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

    private HostNameOfNinetyNineCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX() {}

    public static native int nativeGetGameStatus();

    public static native void nativeShowPausePopup();

    public static native void nativeCallback(long handle);
}
