package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Drives libpilo from a real Java VM the way an Android host would: load the library,
 * native init with our host class, frames, touches, lifecycle events, and the answers to
 * the game's host calls. One game runs through all scenarios, in order.
 *
 * <p>Prints one PASS, FAIL or SKIP line per scenario and exits non-zero on any failure.
 * "EXPECT-LOG:" lines name log lines the library must have written to stderr; the ctest
 * wrapper checks them.
 *
 * <p>System properties: pilo.lib (absolute path of libpilo.so), pilo.assets (asset
 * folder), pilo.expectPausePanel and pilo.expectClassicResult (the build has the play
 * screen's pause panel and classic result).
 */
public final class HostScenarios {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    private static final String LIMIT_NAME =
            HostNameOfNinetyNineCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.JNI_NAME;
    private static final String OVERLONG_NAME =
            HostNameOfOneHundredCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.JNI_NAME;


    private HostScenarios() {}

    public static void main(String[] args) throws IOException {
        final String lib = System.getProperty("pilo.lib");
        final String assets = System.getProperty("pilo.assets", "");
        final boolean expectPausePanel = Boolean.getBoolean("pilo.expectPausePanel");
        final boolean expectClassicResult = Boolean.getBoolean("pilo.expectClassicResult");
        if (lib == null || lib.isEmpty()) {
            System.out.println("FAIL setup: -Dpilo.lib=<absolute path of libpilo.so> is required");
            System.exit(2);
        }
        final Path data = Files.createTempDirectory("pilo-host-test");
        try {
            runAll(lib, assets, data.toString(), expectPausePanel, expectClassicResult);
        } finally {
            deleteTree(data);
        }
        finish();
    }

    private static void runAll(String lib, String assets, String data, boolean expectPausePanel,
            boolean expectClassicResult) {
        final long[] ad = new long[1];

        scenario("the library loads (JNI_OnLoad)", () -> {
            System.load(lib);
            return null;
        });

        scenario("the host natives do not exist before native init", () ->
                linkFails(TestHost::nativeGetGameStatus) ? null
                        : "nativeGetGameStatus was callable before native init");

        scenario("native init registers the host natives; the splash reports 2", () -> {
            TestHost.clear();
            TestHost.throwOnce = "showNews";
            PiloRenderer.nativeSetResourcePaths(assets, data);
            PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status + " on the splash";
        });

        scenario("the menu asks for news; the host's exception is cleared on the frame path",
                () -> {
                    if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 10)) {
                        return "no showNews within 10 s: " + TestHost.calls;
                    }
                    expectLog("TestHost.showNews: Java exception cleared: "
                            + "java.lang.IllegalStateException: test host failure in showNews");
                    if (TestHost.constructed.get(0)) {
                        return "the game ran the host's constructor";
                    }
                    frames(90); // the fade into the menu ends
                    final int status = TestHost.nativeGetGameStatus();
                    return status == 2 ? null : "status " + status + " on the menu";
                });

        scenario("nativeShowPausePopup on the menu does nothing", () -> {
            TestHost.nativeShowPausePopup();
            frames(5);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status + " after a pause request on the menu";
        });

        scenario("nativeCallback with 0, unknown and negative values does nothing", () -> {
            for (long value : new long[] {0, 12345, -1, Long.MAX_VALUE, Long.MIN_VALUE}) {
                TestHost.nativeCallback(value);
                expectLog("call-back handle " + value);
            }
            frames(90);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status + ": a stray value started something";
        });

        scenario("a host class name of 100 characters is refused; host calls go nowhere", () -> {
            TestHost.clear();
            PiloRenderer.nativeInit(WIDTH, HEIGHT, OVERLONG_NAME);
            expectLog("host class name of 100 characters refused");
            if (!linkFails(HostNameOfOneHundredCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
                    ::nativeGetGameStatus)) {
                return "natives were registered on the overlong class";
            }
            tapBase(160, 280, HEIGHT); // classic: the advertisement call has nobody to reach
            frames(40);
            return TestHost.calls.isEmpty() ? null : "host calls still arrived: " + TestHost.calls;
        });

        scenario("a host class that does not exist: no natives, the lookup error is cleared",
                () -> {
                    PiloRenderer.nativeInit(WIDTH, HEIGHT, "com/orvane/pilo/test/NoSuchHost");
                    expectLog("host class com/orvane/pilo/test/NoSuchHost not found;"
                            + " natives not registered");
                    frames(2);
                    return null;
                });

        scenario("a host class name of 99 characters is accepted; missing methods are logged",
                () -> {
                    PiloRenderer.nativeInit(WIDTH, HEIGHT, LIMIT_NAME);
                    final int status =
                            HostNameOfNinetyNineCharactersXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
                                    .nativeGetGameStatus();
                    if (status != 2) {
                        return "status " + status;
                    }
                    tapBase(160, 280, HEIGHT); // this host class has no kinoShowAds
                    expectLog(LIMIT_NAME + ".kinoShowAds (J)V not found");
                    frames(2);
                    return null;
                });

        scenario("a later native init re-registers the natives and posts the foreground event",
                () -> {
                    PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
                    expectLog("drawing restored; posting event_come_to_foreground");
                    frames(2);
                    final int status = TestHost.nativeGetGameStatus();
                    return status == 2 ? null : "status " + status;
                });

        scenario("the classic button calls kinoShowAds; its exception is cleared on the touch path",
                () -> {
                    TestHost.clear();
                    TestHost.throwOnce = "kinoShowAds";
                    tapBase(160, 280, HEIGHT);
                    expectLog("TestHost.kinoShowAds: Java exception cleared: "
                            + "java.lang.IllegalStateException: test host failure in kinoShowAds");
                    if (TestHost.adHandles.size() != 1) {
                        final boolean picture =
                                Files.exists(Path.of(assets, "home_classic.png"));
                        return "host calls after the tap: " + TestHost.calls
                                + (picture ? "" : " (home_classic.png is not in the assets,"
                                        + " so the menu has no classic button)");
                    }
                    ad[0] = TestHost.adHandles.get(0);
                    return ad[0] != 0 ? null : "the handle was 0";
                });

        scenario("play starts only after nativeCallback with the handle", () -> {
            frames(60 * 3);
            int status = TestHost.nativeGetGameStatus();
            if (status != 2) {
                return "status " + status + " before the host answered";
            }
            TestHost.nativeCallback(ad[0]);
            if (!framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 10)) {
                return "status " + TestHost.nativeGetGameStatus() + " after the answer";
            }
            return null;
        });

        scenario("a repeated nativeCallback does nothing", () -> {
            TestHost.nativeCallback(ad[0]);
            expectLog("call-back handle " + ad[0]);
            frames(2);
            final int status = TestHost.nativeGetGameStatus();
            return status == 0 ? null : "status " + status;
        });

        scenario("nativeGetGameStatus is 0 through the opening and the first blocks", () -> {
            for (int i = 0; i < 60 * 8; i++) {
                PiloRenderer.nativeRender(DT);
                final int status = TestHost.nativeGetGameStatus();
                if (status != 0) {
                    return "status " + status + " at frame " + i;
                }
            }
            return null;
        });

        if (expectPausePanel) {
            scenario("nativeShowPausePopup on the play screen opens the pause panel", () -> {
                TestHost.nativeShowPausePopup();
                frames(2);
                int status = TestHost.nativeGetGameStatus();
                if (status != 1) {
                    return "status " + status + " after the pause request";
                }
                tapBase(160, 300, HEIGHT); // resume
                frames(2);
                status = TestHost.nativeGetGameStatus();
                return status == 0 ? null : "status " + status + " after resume";
            });

            scenario("background during play opens the pause panel; foreground keeps it", () -> {
                PiloRenderer.nativeOnPause();
                int status = TestHost.nativeGetGameStatus();
                if (status != 1) {
                    return "status " + status + " in the background";
                }
                PiloRenderer.nativeOnResume();
                frames(60);
                status = TestHost.nativeGetGameStatus();
                if (status != 1) {
                    return "status " + status + " back in the foreground";
                }
                tapBase(160, 300, HEIGHT); // resume
                frames(2);
                status = TestHost.nativeGetGameStatus();
                return status == 0 ? null : "status " + status + " after resume";
            });
        } else {
            skip("nativeShowPausePopup on the play screen opens the pause panel",
                    "this build has no pause panel");
            skip("background during play opens the pause panel; foreground keeps it",
                    "this build has no pause panel");
            scenario("background and foreground during play keep the game running", () -> {
                PiloRenderer.nativeOnPause();
                PiloRenderer.nativeOnResume();
                frames(30);
                final int status = TestHost.nativeGetGameStatus();
                return status == 0 ? null : "status " + status;
            });
        }

        if (expectClassicResult) {
            scenario("the classic result sends setRanking(0, score); the status becomes 2", () -> {
                TestHost.clear();
                // No one steers: the stack reaches the top by itself.
                if (!framesUntil(() -> TestHost.count("setRanking") > 0, 60 * 60 * 30)) {
                    return "no setRanking within 30 minutes of play; status "
                            + TestHost.nativeGetGameStatus();
                }
                final String call = TestHost.calls.get(TestHost.calls.size() - 1);
                if (!call.matches("setRanking 0 \\d+")) {
                    return "host call " + call;
                }
                final int status = TestHost.nativeGetGameStatus();
                return status == 2 ? null : "status " + status + " on the result";
            });
        } else {
            skip("the classic result sends setRanking(0, score); the status becomes 2",
                    "this build has no classic result");
        }
    }

}
