package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.expectLog;
import static com.orvane.pilo.test.ScenarioRunner.deleteTree;
import static com.orvane.pilo.test.ScenarioRunner.finish;
import static com.orvane.pilo.test.ScenarioRunner.frames;
import static com.orvane.pilo.test.ScenarioRunner.scenario;

import com.orvane.pilo.PiloRenderer;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/**
 * The library drawing into a real GL ES context on the Java thread, as on a phone: the
 * menu it draws must match the desktop program's frame of the same size, and must come
 * back the same after the context is lost and a new one is made.
 */
public final class GlesHost {
    private GlesHost() {}

    public static void main(String[] args) throws IOException
    {
        final int width = Integer.getInteger("pilo.width", 320);
        final int height = Integer.getInteger("pilo.height", 480);
        final int firstFrames = Integer.getInteger("pilo.firstFrames", 300);
        final int laterFrames = Integer.getInteger("pilo.laterFrames", 60);
        final String lib = System.getProperty("pilo.lib");
        final String helper = System.getProperty("pilo.eglHelper");
        final String assets = System.getProperty("pilo.assets", "");
        final File first = new File(System.getProperty("pilo.menuFirst", ""));
        final File later = new File(System.getProperty("pilo.menuLater", ""));
        final int[] skip = rectangle(System.getProperty("pilo.skip", ""));
        final Path data = Files.createTempDirectory("pilo-gles-host");
        try {
            scenario("a GL ES context is current on the Java thread", () -> {
                System.load(helper);
                System.load(lib);
                return EglTestContext.nativeCreate(width, height) ? null : "EGL gave no context";
            });
            scenario("native init and render draw the menu the desktop program draws", () -> {
                PiloRenderer.nativeSetResourcePaths(assets, data.toString());
                PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
                frames(firstFrames);
                return compare(EglTestContext.nativeReadPixels(), width, height, first, skip);
            });
            scenario("after the context is lost, a new one shows the same menu", () -> {
                EglTestContext.nativeDestroy();
                if (!EglTestContext.nativeCreate(width, height)) {
                    return "EGL gave no second context";
                }
                expectLog("posting event_come_to_foreground");
                PiloRenderer.nativeInit(width, height, TestHost.JNI_NAME);
                frames(laterFrames);
                return compare(EglTestContext.nativeReadPixels(), width, height, later, skip);
            });
            EglTestContext.nativeDestroy();
        } finally {
            deleteTree(data);
        }
        finish();
    }

    private static boolean inside(int[][] rectangles, int x, int y)
    {
        for (int[] r : rectangles) {
            if (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]) {
                return true;
            }
        }
        return false;
    }

    // "x,y,w,h" (from the top left) to {x, y, w, h}; empty for none.
    static int[] rectangle(String text)
    {
        if (text.isEmpty()) {
            return new int[] {0, 0, 0, 0};
        }
        final String[] parts = text.split(",");
        final int[] r = new int[4];
        for (int i = 0; i < 4; i++) {
            r[i] = Integer.parseInt(parts[i].trim());
        }
        return r;
    }

    // Same picture when nearly every pixel is within a few levels. The two runs share
    // the renderer and the frame count but not the self-seeded random source, so the
    // menu's drifting balloons (up to about 3 % of the frame) may sit elsewhere; a
    // lost texture, a flipped or black frame or a wrong blend is far more than 5 %.
    // `skips` are parts the desktop program draws its own way on purpose (its MORE GAMES
    // button is out of use there) or that differ by chance (falling blocks); everything
    // around them must still match.
    static String compare(byte[] got, int width, int height, File expectedPng, int[] skip)
        throws IOException
    {
        return compare(got, width, height, expectedPng, new int[][] {skip});
    }

    static String compare(byte[] got, int width, int height, File expectedPng, int[][] skips)
        throws IOException
    {
        if (got == null || got.length != width * height * 4) {
            return "no pixels read back";
        }
        final BufferedImage want = ImageIO.read(expectedPng);
        if (want == null || want.getWidth() != width || want.getHeight() != height) {
            return "desktop frame " + expectedPng + " missing or of another size";
        }
        int off = 0, compared = 0;
        long lit = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                final int rgb = want.getRGB(x, y);
                final int i = (y * width + x) * 4;
                final int r = got[i] & 0xff, g = got[i + 1] & 0xff, b = got[i + 2] & 0xff;
                lit += r + g + b;
                if (inside(skips, x, y)) {
                    continue;
                }
                compared++;
                if (Math.abs(r - ((rgb >> 16) & 0xff)) > 8 ||
                    Math.abs(g - ((rgb >> 8) & 0xff)) > 8 || Math.abs(b - (rgb & 0xff)) > 8) {
                    off++;
                }
            }
        }
        if (lit == 0) {
            return "the frame is black: nothing was drawn";
        }
        final int allowed = compared / 20;
        if (off <= allowed) {
            return null;
        }
        // Beside the expected frame, for a look at what differs.
        final BufferedImage drawn = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                final int i = (y * width + x) * 4;
                drawn.setRGB(x, y,
                             ((got[i] & 0xff) << 16) | ((got[i + 1] & 0xff) << 8) |
                                 (got[i + 2] & 0xff));
            }
        }
        final File drawnPng = new File(expectedPng.getPath() + ".drawn.png");
        ImageIO.write(drawn, "png", drawnPng);
        return off + " of " + compared + " pixels differ from " + expectedPng +
            " (drawn: " + drawnPng + ")";
    }
}
