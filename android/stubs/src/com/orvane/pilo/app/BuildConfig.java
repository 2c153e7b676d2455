package com.orvane.pilo.app;

/** Gradle generates this class from android/app/build.gradle; this stands in for it. */
public final class BuildConfig {
    public static final String PROMOTION_SERVER = "";

    private BuildConfig() {}
}
