package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A host that gives a writable folder the library refuses (null, empty, a lone
 * surrogate, longer than any path). The game must run with its settings in memory and
 * write nothing anywhere: not the desktop's folder under $HOME, not the current folder,
 * not a promotion picture. The wrapper runs one case a VM, with HOME and the current
 * folder empty, and looks at them afterwards.
 *
 * <p>System properties: pilo.lib, pilo.assets, pilo.case (null, empty, surrogate,
 * overlong), pilo.promoPort.
 */
public final class RefusedFolder {
    private static final int HEIGHT = 480;
    private static final List<String> requests = Collections.synchronizedList(new ArrayList<>());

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
        final int port = Integer.getInteger("pilo.promoPort", 0);
        final HttpServer server = startPromotion(port);
        try {
            run(which, writable, port);
        } finally {
            server.stop(0);
        }
        finish();
    }

    private static void run(String which, String writable, int port) {
        scenario("a writable folder of " + which + ": the game runs with its settings in memory",
                () -> {
                    System.load(System.getProperty("pilo.lib"));
                    PiloRenderer.nativeSetResourcePaths(System.getProperty("pilo.assets"),
                            writable);
                    PiloRenderer.nativeSetPromotionServer("http://127.0.0.1:" + port);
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
                    for (String r : requests) {
                        if (r.startsWith("/pic/")) {
                            return "the picture was fetched: " + requests;
                        }
                    }
                    return null;
                });
    }

    private static HttpServer startPromotion(int port) throws IOException {
        final HttpServer server = HttpServer.create(
                new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 8);
        server.createContext("/", exchange -> {
            final String target = exchange.getRequestURI().toString();
            requests.add(target);
            final byte[] body = target.startsWith("/pic/") ? new byte[] {1, 2, 3}
                    : ("http://127.0.0.1:" + port + "/pic/refused.png|http://shop.test/")
                              .getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        server.start();
        return server;
    }
}
