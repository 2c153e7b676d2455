package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import com.sun.net.httpserver.HttpServer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import javax.imageio.ImageIO;

/**
 * Calls libpilo as a careless or hostile host would: every entry point before native
 * init, null and overlong strings, garbage call-back handles, touches and frame times
 * that make no sense, and a host class that throws from each of its methods. The game
 * must go on through all of it, in one VM, in this order.
 *
 * <p>Prints PASS, FAIL or SKIP per scenario and "EXPECT-LOG:" lines that the ctest
 * wrapper looks for in the library's log; exits non-zero on any failure.
 *
 * <p>System properties: pilo.lib, pilo.assets, pilo.promoPort (a free loopback port the
 * wrapper also names in PILO_PROMOTION_SERVER; 0 leaves the banner scenario out).
 */
public final class HostileCalls {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;

    private HostileCalls() {}

    public static void main(String[] args) throws IOException {
        final String lib = System.getProperty("pilo.lib");
        final String assets = System.getProperty("pilo.assets", "");
        final int promoPort = Integer.getInteger("pilo.promoPort", 0);
        if (lib == null || lib.isEmpty()) {
            System.out.println("FAIL setup: -Dpilo.lib=<absolute path of libpilo.so> is required");
            System.exit(2);
        }
        final Path data = Files.createTempDirectory("pilo-hostile-test");
        HttpServer server = null;
        try {
            server = promoPort > 0 ? startPromotion(promoPort) : null;
            runAll(lib, assets, data.toString(), server != null);
        } finally {
            if (server != null) {
                server.stop(0);
            }
            deleteTree(data);
        }
        finish();
    }

    private static String overlong(int n) {
        final StringBuilder b = new StringBuilder(n);
        for (int i = 0; i < n; i++) {
            b.append((char) ('a' + i % 26));
        }
        return b.toString();
    }

    private static void runAll(String lib, String assets, String data, boolean banner) {
        final long[] ad = new long[1];

        scenario("the library loads", () -> {
            System.load(lib);
            return null;
        });

        scenario("before native init: frames, touches and lifecycle events do nothing", () -> {
            for (float dt : new float[] {DT, 0, -1, Float.NaN, Float.POSITIVE_INFINITY, 1e9f}) {
                PiloRenderer.nativeRender(dt);
            }
            for (int phase : new int[] {0, 1, 2, 3, -1, 4, Integer.MIN_VALUE, Integer.MAX_VALUE}) {
                PiloRenderer.nativeTouch(phase, 0, 160, 200);
            }
            PiloRenderer.nativeTouch(0, Integer.MIN_VALUE, Float.NaN, Float.NEGATIVE_INFINITY);
            PiloRenderer.nativeOnPause();
            PiloRenderer.nativeOnResume();
            PiloRenderer.nativeOnPause();
            expectLog("a native before native init");
            return linkFails(TestHost::nativeGetGameStatus) ? null
                    : "the host natives exist before native init";
        });

        scenario("resource paths: null, empty and overlong strings change nothing harmful", () -> {
            PiloRenderer.nativeSetResourcePaths(null, null);
            PiloRenderer.nativeSetResourcePaths("", "");
            PiloRenderer.nativeSetResourcePaths("\uD800broken\uDFFF", null);
            PiloRenderer.nativeSetResourcePaths(overlong(1 << 20), overlong(70000));
            expectLog("asset folder has a lone surrogate and no UTF-8 form");
            expectLog("asset folder of 1048576 characters refused");
            expectLog("writable folder of 70000 characters refused");
            // The real ones last: the game must find its pictures after all that.
            PiloRenderer.nativeSetResourcePaths(assets, data);
            return null;
        });

        scenario("native init with a null class name and a size of 0 x -5 starts the game",
                () -> {
                    PiloRenderer.nativeInit(0, -5, null);
                    expectLog("empty host class name");
                    expectLog("drawing size 0x-5 is not usable");
                    frames(30);
                    return linkFails(TestHost::nativeGetGameStatus) ? null
                            : "host natives were registered without a class name";
                });

        scenario("native init with overlong and malformed class names is refused", () -> {
            PiloRenderer.nativeInit(WIDTH, HEIGHT, overlong(1 << 20));
            expectLog("host class name of 1048576 characters refused");
            for (String name : new String[] {"../../etc/passwd", "com/orvane/pilo/test/TestHost\0x",
                    "\uDFFF\uD800", "[I", ";", "com.orvane.pilo.test.TestHost"}) {
                PiloRenderer.nativeInit(WIDTH, HEIGHT, name);
                frames(2);
            }
            expectLog("natives not registered");
            return null;
        });

        scenario("native init with the real host registers its natives", () -> {
            PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status;
        });

        scenario("a throwing showNews is cleared; the menu comes", () -> {
            TestHost.clear();
            TestHost.throwOnce = "showNews";
            // The splash waits for the promotion service, which answers in real time.
            if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 3)) {
                return "no showNews within 20 s: " + TestHost.calls;
            }
            expectLog("TestHost.showNews: Java exception cleared: "
                    + "java.lang.IllegalStateException: test host failure in showNews");
            framesUntil(() -> false, 120, 3);
            return TestHost.nativeGetGameStatus() == 2 ? null : "status after the menu came";
        });

        if (banner) {
            scenario("a throwing kinoEventType (the promotion banner's link) is cleared", () -> {
                TestHost.clear();
                TestHost.throwOnce = "kinoEventType";
                // The banner sits in the middle of the menu, 300 x 30; its left end is clear
                // of the menu's buttons, which would take a touch that lands on both.
                tapBase(20, 240, HEIGHT);
                frames(5);
                if (TestHost.count("kinoEventType") != 1) {
                    return "the banner did not ask the host: " + TestHost.calls;
                }
                expectLog("TestHost.kinoEventType: Java exception cleared: "
                        + "java.lang.IllegalStateException: test host failure in kinoEventType");
                // The banner's close button (its top-right corner), clear of the buttons too.
                tapBase(305, 255, HEIGHT);
                frames(30);
                return null;
            });
        } else {
            skip("a throwing kinoEventType (the promotion banner's link) is cleared",
                    "no loopback port for the promotion service");
        }

        scenario("a throwing showRanking (the high-score button) is cleared", () -> {
            TestHost.clear();
            TestHost.throwOnce = "showRanking";
            tapBase(160, 172, HEIGHT);
            frames(5);
            if (TestHost.count("showRanking") != 1) {
                return "host calls after the tap: " + TestHost.calls;
            }
            expectLog("TestHost.showRanking: Java exception cleared: "
                    + "java.lang.IllegalStateException: test host failure in showRanking");
            return TestHost.nativeGetGameStatus() == 2 ? null : "status after the tap";
        });

        scenario("garbage touches and frame times on the menu break nothing", () -> {
            final Random r = new Random(13);
            final float[] odd = {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY,
                    -1e30f, 1e30f, Float.MIN_VALUE, -0f};
            for (int i = 0; i < 400; i++) {
                final float x = r.nextInt(4) == 0 ? odd[r.nextInt(odd.length)] : r.nextFloat() * 900 - 300;
                final float y = r.nextInt(4) == 0 ? odd[r.nextInt(odd.length)] : r.nextFloat() * 900 - 300;
                // Phases only: a stray tap could start a route, which is fine but slow.
                PiloRenderer.nativeTouch(r.nextInt(7) - 2, r.nextInt(), x < 0 ? x : -x - 1, y);
            }
            for (float dt : new float[] {Float.NaN, -5, Float.NEGATIVE_INFINITY, 0, 1e-30f}) {
                PiloRenderer.nativeRender(dt);
            }
            frames(10);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status;
        });

        scenario("the classic button: a throwing kinoShowAds is cleared, its handle kept", () -> {
            frames(60);
            TestHost.clear();
            TestHost.throwOnce = "kinoShowAds";
            tapBase(160, 280, HEIGHT);
            expectLog("TestHost.kinoShowAds: Java exception cleared: "
                    + "java.lang.IllegalStateException: test host failure in kinoShowAds");
            if (TestHost.adHandles.size() != 1) {
                return "host calls after the tap: " + TestHost.calls;
            }
            ad[0] = TestHost.adHandles.get(0);
            return null;
        });

        scenario("garbage call-back handles start nothing; the real one starts play", () -> {
            final Random r = new Random(5);
            final long h = ad[0];
            final long[] near = {h - 1, h + 1, h ^ (1L << 40), -h, h + 0x100000000L, ~h};
            for (long v : near) {
                TestHost.nativeCallback(v);
            }
            for (int i = 0; i < 2000; i++) {
                final long v = r.nextLong();
                if (v != h) {
                    TestHost.nativeCallback(v);
                }
            }
            expectLog("call-back handle " + (h + 1));
            frames(60 * 3);
            int status = TestHost.nativeGetGameStatus();
            if (status != 2) {
                return "status " + status + ": a garbage handle started something";
            }
            TestHost.nativeCallback(h);
            if (!framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 20)) {
                return "the real handle did not start play";
            }
            return null;
        });

        scenario("garbage touches and frame times during play break nothing", () -> {
            final Random r = new Random(21);
            for (int i = 0; i < 300; i++) {
                // Moves and cancels of touches that never began, anywhere; new touches
                // only where no point is: a stray tap on quit would end the play.
                final boolean odd = r.nextInt(3) == 0;
                final float x = odd ? Float.NaN : r.nextFloat() * WIDTH;
                final float y = odd ? Float.POSITIVE_INFINITY : r.nextFloat() * HEIGHT;
                final int phase = odd ? r.nextInt(4) : (r.nextBoolean() ? 1 : 3);
                PiloRenderer.nativeTouch(phase, r.nextInt(3), x, y);
                if (i % 10 == 0) {
                    PiloRenderer.nativeRender(i % 20 == 0 ? Float.NaN : DT);
                }
            }
            for (int phase = 0; phase < 4; phase++) {
                for (int id = 0; id < 3; id++) {
                    PiloRenderer.nativeTouch(PiloRenderer.TOUCH_CANCELLED, id, 1, 1);
                }
            }
            frames(30);
            final int status = TestHost.nativeGetGameStatus();
            return status == 0 || status == 1 || status == 2 ? null : "status " + status;
        });

        scenario("pause, background and foreground called out of turn break nothing", () -> {
            // Past the opening, whose status reads 0 even with the panel up.
            frames(60 * 6);
            for (int i = 0; i < 5; i++) {
                TestHost.nativeShowPausePopup();
                PiloRenderer.nativeOnResume();
                PiloRenderer.nativeOnPause();
                PiloRenderer.nativeOnPause();
                PiloRenderer.nativeOnResume();
                frames(3);
            }
            final int status = TestHost.nativeGetGameStatus();
            if (status != 1) {
                return "status " + status + " with the pause panel asked for";
            }
            tapBase(160, 300, HEIGHT); // resume
            frames(5);
            return null;
        });

        scenario("a throwing setRanking at the classic result is cleared; the result stays",
                () -> {
                    TestHost.clear();
                    TestHost.throwOnce = "setRanking";
                    if (TestHost.nativeGetGameStatus() == 1) {
                        tapBase(160, 300, HEIGHT);
                    }
                    if (!framesUntil(() -> TestHost.count("setRanking") > 0, 60 * 60 * 30)) {
                        return "no setRanking within 30 minutes of play; status "
                                + TestHost.nativeGetGameStatus();
                    }
                    expectLog("TestHost.setRanking: Java exception cleared: "
                            + "java.lang.IllegalStateException: test host failure in setRanking");
                    frames(60);
                    final int status = TestHost.nativeGetGameStatus();
                    return status == 2 ? null : "status " + status + " on the result";
                });

        scenario("a stale handle, answered after its screen has gone, starts nothing", () -> {
            tapBase(134, 85, HEIGHT); // home, from the classic result
            if (!framesUntil(() -> TestHost.count("showNews") > 0, 60 * 10)) {
                return "the menu did not come back";
            }
            frames(90);
            TestHost.clear();
            tapBase(160, 280, HEIGHT); // classic: a handle the host keeps
            if (TestHost.adHandles.size() != 1) {
                return "no advertisement call: " + TestHost.calls;
            }
            final long stale = TestHost.adHandles.get(0);
            tapCorner(73, 70); // options: the menu that asked goes away
            frames(150);
            TestHost.nativeCallback(stale);
            frames(150);
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status + " after the stale answer";
        });

        scenario("a repeated native init during play keeps the game and re-registers", () -> {
            for (int i = 0; i < 3; i++) {
                PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
                frames(2);
            }
            final int status = TestHost.nativeGetGameStatus();
            return status == 2 ? null : "status " + status;
        });
    }

    // --- the promotion service for the banner scenario

    private static HttpServer startPromotion(int port) {
        try {
            final HttpServer server =
                    HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 8);
            final byte[] picture = picture();
            final String reply = "http://127.0.0.1:" + port + "/hostile_banner.png|https://example.invalid/";
            server.createContext("/", exchange -> {
                final boolean pic = exchange.getRequestURI().getPath().endsWith(".png");
                final byte[] body = pic ? picture : reply.getBytes(StandardCharsets.UTF_8);
                exchange.sendResponseHeaders(200, body.length);
                try (OutputStream out = exchange.getResponseBody()) {
                    out.write(body);
                }
            });
            server.start();
            return server;
        } catch (IOException e) {
            System.out.println("promotion service not started on port " + port + ": " + e);
            return null;
        }
    }

    private static byte[] picture() throws IOException {
        final BufferedImage img = new BufferedImage(300, 30, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 300; x++) {
                img.setRGB(x, y, 0xff000000 | ((x % 256) << 16) | (y * 8 << 8) | 0x80);
            }
        }
        final ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(img, "png", out);
        return out.toByteArray();
    }

    // The menu's corner buttons sit in the visible area, which is the window here.
    private static void tapCorner(float x, float y) {
        tapBase(x, y, HEIGHT);
    }
}
