package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * What the Android activity leans on the library for: a frame's time bounded however
 * long the phone slept, the Back button's rules, a resize that keeps the drawing
 * context, and HIGH SCORE on a host without a leaderboard service.
 *
 * <p>System properties: pilo.lib, pilo.assets.
 */
public final class ActivityScenarios {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;

    private ActivityScenarios() {}

    public static void main(String[] args) throws IOException {
        final String lib = System.getProperty("pilo.lib");
        final String assets = System.getProperty("pilo.assets", "");
        final Path data = Files.createTempDirectory("pilo-activity-test");
        try {
            runAll(lib, assets, data.toString());
        } finally {
            deleteTree(data);
        }
        finish();
    }

    private static int status() {
        return LocalScoresHost.nativeGetGameStatus();
    }

    private static void runAll(String lib, String assets, String data) {
        scenario("the library starts with a host class that has no leaderboard", () -> {
            System.load(lib);
            PiloRenderer.nativeSetResourcePaths(assets, data);
            PiloRenderer.nativeInit(WIDTH, HEIGHT, LocalScoresHost.JNI_NAME);
            return status() == 2 ? null : "status " + status() + " on the splash";
        });

        scenario("a frame counts at most 0.1 s however long it took: the splash stays", () -> {
            // A phone that slept an hour between two frames, ten times over.
            for (int i = 0; i < 10; i++) {
                PiloRenderer.nativeRender(3600f);
            }
            if (LocalScoresHost.count("showNews") > 0) {
                return "the menu opened after ten frames: the splash's time ran whole";
            }
            if (!framesUntil(() -> LocalScoresHost.count("showNews") > 0, 60 * 10)) {
                return "no menu within 10 s of normal frames";
            }
            frames(90); // the fade into the menu ends
            return null;
        });

        scenario("Back on the menu is the host's (the app leaves)", () ->
                PiloRenderer.nativeBackPressed() ? "the game took Back on the menu" : null);

        scenario("HIGH SCORE without a leaderboard opens the game's best scores; Back returns",
                () -> {
                    tapBase(160, 172, HEIGHT);
                    frames(90);
                    if (LocalScoresHost.count("showRanking") > 0) {
                        return "showRanking was called: " + LocalScoresHost.calls;
                    }
                    if (!PiloRenderer.nativeBackPressed()) {
                        return "Back was not the game's: the best scores did not open";
                    }
                    frames(90);
                    return PiloRenderer.nativeBackPressed() ? "Back did not return to the menu"
                                                            : null;
                });

        scenario("a resize in the same context refits without re-creating the drawing", () -> {
            expectLog("drawing size now 480x320");
            forbidLog("drawing context re-created");
            PiloRenderer.nativeResize(480, 320);
            frames(2);
            PiloRenderer.nativeResize(WIDTH, HEIGHT);
            frames(2);
            return null;
        });

        scenario("Back in play pauses, Back on the pause panel resumes", () -> {
            tapBase(160, 280, HEIGHT); // classic
            final long ad = LocalScoresHost.lastAdHandle();
            if (ad == 0) {
                return "no advertisement call after the classic button: "
                        + LocalScoresHost.calls;
            }
            LocalScoresHost.nativeCallback(ad);
            if (!framesUntil(() -> status() == 0, 10)) {
                return "status " + status() + " after the advertisement's answer";
            }
            frames(60 * 8); // the opening ends; blocks fall
            if (!PiloRenderer.nativeBackPressed()) {
                return "Back in play was not the game's";
            }
            frames(2);
            if (status() != 1) {
                return "status " + status() + " after Back in play";
            }
            if (!PiloRenderer.nativeBackPressed()) {
                return "Back on the pause panel was not the game's";
            }
            frames(2);
            return status() == 0 ? null : "status " + status() + " after Back on the pause panel";
        });
    }
}
