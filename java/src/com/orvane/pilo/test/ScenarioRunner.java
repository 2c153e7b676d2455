package com.orvane.pilo.test;

import com.orvane.pilo.PiloRenderer;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;

// What the scenario drivers share: running a named scenario, announcing expected log
// lines, driving frames, and counting failures for the exit status.
final class ScenarioRunner {
    static final float DT = 1f / 60;

    interface Scenario {
        String run() throws Exception; // null when it passed, else what went wrong
    }

    private static int failures;

    private ScenarioRunner() {}

    static int failures() {
        return failures;
    }

    // A scratch folder and all in it.
    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> files = Files.walk(root)) {
            files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    // The closing line the CMake check reads, and the exit status.
    static void finish() {
        System.out.println(failures == 0 ? "ALL PASSED" : failures + " FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }

    static void scenario(String name, Scenario body) {
        String problem;
        try {
            problem = body.run();
        } catch (Throwable t) {
            problem = "threw " + t;
        }
        if (problem == null) {
            System.out.println("PASS " + name);
        } else {
            failures++;
            System.out.println("FAIL " + name + ": " + problem);
        }
    }

    static void skip(String name, String reason) {
        System.out.println("SKIP " + name + " (" + reason + ")");
    }

    static void expectLog(String text) {
        System.out.println("EXPECT-LOG: " + text);
    }

    static void forbidLog(String text) {
        System.out.println("FORBID-LOG: " + text);
    }

    static boolean linkFails(Runnable call) {
        try {
            call.run();
            return false;
        } catch (UnsatisfiedLinkError expected) {
            return true;
        }
    }

    static void frames(int n) {
        for (int i = 0; i < n; i++) {
            PiloRenderer.nativeRender(DT);
        }
    }

    static boolean framesUntil(BooleanSupplier done, int maxFrames) {
        return framesUntil(done, maxFrames, 0);
    }

    // With sleepMs, real time passes between frames (for workers on other threads).
    static boolean framesUntil(BooleanSupplier done, int maxFrames, long sleepMs) {
        for (int i = 0; i < maxFrames; i++) {
            if (done.getAsBoolean()) {
                return true;
            }
            PiloRenderer.nativeRender(DT);
            if (sleepMs > 0) {
                try {
                    Thread.sleep(sleepMs);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }
        }
        return done.getAsBoolean();
    }

    // A tap at base units of the 320 x 480 grid on a drawing `height` pixels high.
    static void tapBase(float x, float y, float height) {
        PiloRenderer.nativeTouch(PiloRenderer.TOUCH_BEGAN, 0, x, height - y);
        PiloRenderer.nativeTouch(PiloRenderer.TOUCH_ENDED, 0, x, height - y);
    }
}
