package com.orvane.pilo.test;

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
 * A promotion service on a loopback port: every request but a picture's gets the reply
 * "<its picture's address>|<link>", and /pic/NAME gets the picture's bytes. It records
 * what was asked of it.
 */
final class LoopbackPromotion implements AutoCloseable {
    final List<String> requests = Collections.synchronizedList(new ArrayList<>());
    final List<String> pictureRequests = Collections.synchronizedList(new ArrayList<>());
    private final HttpServer server;
    private final String base;

    // Port 0: any free one.
    LoopbackPromotion(int port, String pictureName, byte[] picture, String link)
            throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 8);
        base = "http://127.0.0.1:" + server.getAddress().getPort();
        final byte[] reply =
                (base + "/pic/" + pictureName + "|" + link).getBytes(StandardCharsets.UTF_8);
        server.createContext("/", exchange -> {
            final String target = exchange.getRequestURI().toString();
            final boolean isPicture = target.startsWith("/pic/");
            (isPicture ? pictureRequests : requests).add(target);
            final byte[] body = isPicture ? picture : reply;
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        server.start();
    }

    /** The address the library is given. */
    String address() {
        return base;
    }

    @Override
    public void close() {
        server.stop(0);
    }
}
