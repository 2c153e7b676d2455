package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import java.io.IOException;
import java.util.List;

/**
 * A host that gives a writable folder the library refuses (null, empty, a lone
 * surrogate, longer than any path). The game must run with its settings in memory and
 * write nothing anywhere: not the desktop's folder under $HOME, not the current folder,
 * not a promotion picture. The wrapper runs one case a VM, with HOME and the current
 * folder empty, and looks at them afterwards.
 *
 * <p>System properties: pilo.lib, pilo.assets, pilo.case (null, empty, surrogate,
 * overlong).
 */
public final class RefusedFolder {
    private static final int HEIGHT = 480;

    private RefusedFolder() {}

    public static void main(String[] args) throws IOException {
        final String which = System.getProperty("pilo.case", "");
        final String writable = switch (which) {
            case "null" -> null;
            case "empty" -> "";
            case "surrogate" -> "/tmp/pilo-\uD800-data";
            case "overlong" -> "/" + "d".repeat(4096);
            default -> throw new IllegalArgumentException("pilo.case " + which);
        };
        try (LoopbackPromotion service = new LoopbackPromotion(
                     0, "refused.png", new byte[] {1, 2, 3}, "http://shop.test/")) {
            run(which, writable, service);
        }
        finish();
    }

    private static void run(String which, String writable, LoopbackPromotion service) {
        final List<String> requests = service.requests;
        scenario("a writable folder of " + which + ": the game runs with its settings in memory",
                () -> {
                    System.load(System.getProperty("pilo.lib"));
                    PiloRenderer.nativeSetResourcePaths(System.getProperty("pilo.assets"),
                            writable);
                    PiloRenderer.nativeSetPromotionServer(service.address());
                    PiloRenderer.nativeInit(320, HEIGHT, TestHost.JNI_NAME);
                    expectLog("settings are kept in memory for this session and nothing is"
                            + " written");
                    if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 2)) {
                        return "no menu: " + TestHost.calls;
                    }
                    frames(120);
                    tapBase(160, 280, HEIGHT); // classic
                    synchronized (TestHost.class) {
                        if (TestHost.adHandles.size() != 1) {
                            return "host calls: " + TestHost.calls;
                        }
                        TestHost.nativeCallback(TestHost.adHandles.get(0));
                    }
                    return framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 10) ? null
                            : "play did not start";
                });
        scenario("the promotion service is asked, but no picture is fetched with nowhere to keep"
                        + " it", () -> {
                    if (requests.isEmpty() || !requests.get(0).startsWith("/?title=pilo")) {
                        return "requests " + requests;
                    }
                    return service.pictureRequests.isEmpty() ? null
                            : "the picture was fetched: " + service.pictureRequests;
                });
    }
}
