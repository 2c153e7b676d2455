package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.deleteTree;
import static com.orvane.pilo.test.ScenarioRunner.expectLog;
import static com.orvane.pilo.test.ScenarioRunner.finish;
import static com.orvane.pilo.test.ScenarioRunner.frames;
import static com.orvane.pilo.test.ScenarioRunner.scenario;

import com.orvane.pilo.PiloRenderer;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.BooleanSupplier;

/**
 * Native init again and again, as a phone calls it: in the one context a GLSurfaceView
 * keeps across a pause or a new surface size, and in a context made anew each time. The
 * process's resident memory must stay where it was either way (a renderer that took
 * the same context for a new one made all its textures again and leaked the old ones),
 * and the menu must still be drawn as the desktop program draws it.
 *
 * <p>System properties: pilo.lib, pilo.eglHelper, pilo.assets, pilo.width, pilo.height,
 * pilo.firstFrames, pilo.reinits (native inits of each kind, one frame after each),
 * pilo.menuSame and pilo.menuFresh (the desktop's menu at the frame counts reached),
 * pilo.skip (x,y,w,h left out of the comparison), pilo.maxGrowthMb (resident growth
 * allowed over each run; negative: printed only).
 */
public final class GlesReinit {
    private GlesReinit() {}

    public static void main(String[] args) throws IOException {
        final int width = Integer.getInteger("pilo.width", 640);
        final int height = Integer.getInteger("pilo.height", 960);
        final int firstFrames = Integer.getInteger("pilo.firstFrames", 300);
        final int reinits = Integer.getInteger("pilo.reinits", 200);
        final long maxGrowthKb = Long.getLong("pilo.maxGrowthMb", 8) * 1024;
        final File same = new File(System.getProperty("pilo.menuSame", ""));
        final File fresh = new File(System.getProperty("pilo.menuFresh", ""));
        final int[] skip = GlesHost.rectangle(System.getProperty("pilo.skip", ""));
        final Path data = Files.createTempDirectory("pilo-gles-reinit");
        try {
            scenario("the menu in a GL ES context on the Java thread", () -> {
                System.load(System.getProperty("pilo.eglHelper"));
                System.load(System.getProperty("pilo.lib"));
                if (!EglTestContext.nativeCreate(width, height)) {
                    return "EGL gave no context";
                }
                PiloRenderer.nativeSetResourcePaths(System.getProperty("pilo.assets", ""),
                        data.toString());
                PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
                frames(firstFrames);
                return null;
            });
            scenario(reinits + " native inits in the one live context keep resident memory and"
                            + " draw the menu", () -> {
                expectLog("the same GL ES context: its shaders, buffers and textures are kept");
                return reinitRun("same context", reinits, maxGrowthKb, () -> true, width,
                        height, same, skip);
            });
            scenario(reinits + " native inits in a context made anew each time keep resident"
                            + " memory and draw the menu", () -> reinitRun("new contexts", reinits,
                            maxGrowthKb, () -> {
                                EglTestContext.nativeDestroy();
                                return EglTestContext.nativeCreate(width, height);
                            }, width, height, fresh, skip));
            EglTestContext.nativeDestroy();
        } finally {
            deleteTree(data);
        }
        finish();
    }

    // `n` native inits at the drawing size, each after `before` (false: no context) and
    // followed by one frame; then resident memory and the menu.
    private static String reinitRun(String what, int n, long maxGrowthKb, BooleanSupplier before,
            int width, int height, File expected, int[] skip) throws IOException {
        final long beforeKb = residentKb();
        for (int i = 0; i < n; i++) {
            if (!before.getAsBoolean()) {
                return "EGL gave no context at init " + i;
            }
            PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
            frames(1);
        }
        final String grown = growth(what, beforeKb, maxGrowthKb);
        final String drawn =
                GlesHost.compare(EglTestContext.nativeReadPixels(), width, height, expected, skip);
        return grown != null ? grown : drawn;
    }

    private static String growth(String what, long beforeKb, long maxGrowthKb)
            throws IOException {
        final long afterKb = residentKb();
        final long grownKb = afterKb - beforeKb;
        System.out.printf("resident memory, %s: %d MB before, %d MB after (%+d kB)%n", what,
                beforeKb / 1024, afterKb / 1024, grownKb);
        if (maxGrowthKb >= 0 && grownKb > maxGrowthKb) {
            return "resident memory grew by " + grownKb / 1024 + " MB (at most "
                    + maxGrowthKb / 1024 + " MB)";
        }
        return null;
    }

    private static long residentKb() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }
}
