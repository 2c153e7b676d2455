package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.DT;
import static com.orvane.pilo.test.ScenarioRunner.expectLog;
import static com.orvane.pilo.test.ScenarioRunner.deleteTree;
import static com.orvane.pilo.test.ScenarioRunner.finish;
import static com.orvane.pilo.test.ScenarioRunner.scenario;
import static com.orvane.pilo.test.ScenarioRunner.tapBase;

import com.orvane.pilo.PiloRenderer;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Every screen drawn by the library into a real GL ES context on the Java thread, played
 * from the same script the desktop program played: at each of its screenshots the frame
 * read back must match the desktop's, also after the context is lost on the way.
 */
public final class GlesScreens {
    private GlesScreens() {}

    public static void main(String[] args) throws IOException
    {
        final int width = Integer.getInteger("pilo.width", 320);
        final int height = Integer.getInteger("pilo.height", 480);
        final String lib = System.getProperty("pilo.lib");
        final String helper = System.getProperty("pilo.eglHelper");
        final String assets = System.getProperty("pilo.assets", "");
        final Path script = Path.of(System.getProperty("pilo.script", ""));
        final File shots = new File(System.getProperty("pilo.shots", "."));
        final Path data = Files.createTempDirectory("pilo-gles-screens");
        try {
            scenario("a GL ES context is current on the Java thread", () -> {
                System.load(helper);
                System.load(lib);
                return EglTestContext.nativeCreate(width, height) ? null : "EGL gave no context";
            });
            PiloRenderer.nativeSetResourcePaths(assets, data.toString());
            PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
            final List<int[]> masks = new ArrayList<>();
            int answered = 0;
            int lost = 0;
            for (String raw : Files.readAllLines(script)) {
                final String line = raw.trim();
                if (line.startsWith("#! mask ")) {
                    masks.add(GlesHost.rectangle(line.substring(8)));
                    continue;
                }
                if (line.equals("#! lose-context")) {
                    final int n = ++lost;
                    scenario("context loss " + n + ": a new context and native init", () -> {
                        EglTestContext.nativeDestroy();
                        if (!EglTestContext.nativeCreate(width, height)) {
                            return "EGL gave no new context";
                        }
                        expectLog("posting event_come_to_foreground");
                        PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
                        return null;
                    });
                    continue;
                }
                final String[] w = line.replaceAll("#.*", "").trim().split("\\s+");
                switch (w[0]) {
                case "wait" -> {
                    for (int i = Integer.parseInt(w[1]); i > 0; i--) {
                        PiloRenderer.nativeRender(DT);
                        // The desktop answers the advertisement at once; so does this host.
                        while (answered < TestHost.adHandles.size()) {
                            TestHost.nativeCallback(TestHost.adHandles.get(answered++));
                        }
                    }
                }
                case "tap" -> tapBase(Float.parseFloat(w[1]), Float.parseFloat(w[2]), height);
                case "move" -> PiloRenderer.nativeTouch(PiloRenderer.TOUCH_MOVED, 0,
                                                        Float.parseFloat(w[1]),
                                                        height - Float.parseFloat(w[2]));
                case "screenshot" -> {
                    final int[][] skip = masks.toArray(new int[0][]);
                    masks.clear();
                    final File want = new File(shots, w[1]);
                    scenario("the library draws " + w[1] + " as the desktop does",
                             () -> GlesHost.compare(EglTestContext.nativeReadPixels(), width,
                                                    height, want, skip));
                }
                case "" -> {}
                default -> throw new IllegalArgumentException("script line: " + raw);
                }
            }
            EglTestContext.nativeDestroy();
        } finally {
            deleteTree(data);
        }
        finish();
    }
}
