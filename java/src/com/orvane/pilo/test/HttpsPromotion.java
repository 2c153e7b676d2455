package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloRenderer;
import com.orvane.pilo.app.TrustedCertificates;
import com.sun.net.httpserver.HttpServer;
import com.sun.net.httpserver.HttpsConfigurator;
import com.sun.net.httpserver.HttpsServer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.KeyFactory;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.security.spec.PKCS8EncodedKeySpec;
import java.util.ArrayList;
import java.util.Base64;
import java.util.Collection;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;
import javax.imageio.ImageIO;
import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;

/**
 * The promotion service over HTTPS through libpilo, with the trusted certificates
 * reaching it as the Android app passes them: the app's own TrustedCertificates writes
 * a store's system certificates to a bundle in the files folder, and its path goes
 * through nativeSetPromotionCaFile before the first native init. The store here is an
 * ordinary KeyStore holding the run's throwaway authorities under Android's alias names.
 *
 * <p>System properties: pilo.lib, pilo.assets, pilo.tls (a folder with ca.pem,
 * other-ca.pem, server.pem and server.key), pilo.trusted (true: the bundle carries the
 * service's authority; false: only as a user's certificate, which the bundle leaves out).
 */
public final class HttpsPromotion {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    private static final String LINK = "https://shop.test/pilo?over=tls";
    private static final int BANNER_WIDTH = 300;
    private static final int BANNER_HEIGHT = 60;
    private static final String INSTALLATION = "7-1700000000000";
    private static final String UPDATED = "7-1700000999000";

    private static final List<String> requests = Collections.synchronizedList(new ArrayList<>());
    private static final List<String> plainRequests =
            Collections.synchronizedList(new ArrayList<>());
    // Where the next promotion request is sent on to; empty: it is answered.
    private static final AtomicReference<String> redirect = new AtomicReference<>("");

    private HttpsPromotion() {}

    public static void main(String[] args) throws Exception {
        final String lib = System.getProperty("pilo.lib");
        final String assets = System.getProperty("pilo.assets");
        final Path tls = Path.of(System.getProperty("pilo.tls"));
        final boolean trusted = Boolean.parseBoolean(System.getProperty("pilo.trusted"));
        final X509Certificate ca = certificate(tls.resolve("ca.pem"));
        final X509Certificate other = certificate(tls.resolve("other-ca.pem"));
        final X509Certificate server = certificate(tls.resolve("server.pem"));
        final Path root = Files.createTempDirectory("pilo-https");
        final HttpsServer service = startService(tls, server);
        final HttpServer plain = startPlain();
        try {
            final Path data = Files.createDirectory(root.resolve("files"));
            final String base = "https://127.0.0.1:" + service.getAddress().getPort();
            final String plainBase = "http://127.0.0.1:" + plain.getAddress().getPort();
            if (trusted) {
                runTrusted(lib, assets, data, base, plainBase, ca, other, server);
            } else {
                runUntrusted(lib, assets, data, base, ca, other);
            }
        } finally {
            service.stop(0);
            plain.stop(0);
            deleteTree(root);
        }
        finish();
    }

    private static void runTrusted(String lib, String assets, Path data, String base,
            String plainBase, X509Certificate ca, X509Certificate other, X509Certificate server)
            throws Exception {
        // As on a phone: many system authorities, and a certificate a user added.
        final KeyStore store = store();
        store.setCertificateEntry("system:5ad8a5d6.0", other);
        store.setCertificateEntry("system:00673b5b.0", ca);
        store.setCertificateEntry("user:0d2d3f66.0", server);
        final File[] bundle = new File[1];

        scenario("the app's exporter writes the store's system certificates, and only those,"
                        + " as one PEM bundle, once per installation", () -> {
            bundle[0] = TrustedCertificates.export(store, data.toFile(), INSTALLATION);
            if (!bundle[0].getName().equals("cacerts-" + INSTALLATION + ".pem")) {
                return "bundle " + bundle[0];
            }
            final Collection<? extends Certificate> read = certificates(bundle[0].toPath());
            if (read.size() != 2 || !read.contains(ca) || !read.contains(other)) {
                return read.size() + " certificates read back from the bundle";
            }
            final File older = new File(data.toFile(), "cacerts-6-1600000000000.pem");
            Files.writeString(older.toPath(), "left from an older installation");
            final byte[] before = Files.readAllBytes(bundle[0].toPath());
            // An empty store: a second export of the same version would have nothing to write.
            final File again = TrustedCertificates.export(store(), data.toFile(), INSTALLATION);
            if (!again.equals(bundle[0])
                    || !java.util.Arrays.equals(before, Files.readAllBytes(again.toPath()))) {
                return "the same installation wrote its bundle again";
            }
            final File next = TrustedCertificates.export(store, data.toFile(), UPDATED);
            if (older.exists() || bundle[0].exists() || !next.isFile()) {
                return "an older installation's bundle is still there";
            }
            Files.delete(next.toPath());
            bundle[0] = TrustedCertificates.export(store, data.toFile(), INSTALLATION);
            return null;
        });

        scenario("the library loads", () -> {
            System.load(lib);
            return null;
        });

        scenario("with the bundle's path passed as the app passes it, the reply and the picture"
                        + " come over HTTPS and the first menu shows the banner", () -> {
            forbidLog("SSL certificate problem");
            PiloRenderer.nativeSetResourcePaths(assets, data.toString());
            PiloRenderer.nativeSetPromotionServer(base + "/promo");
            PiloRenderer.nativeSetPromotionCaFile(bundle[0].getAbsolutePath());
            expectLog("promotion service certificates from " + bundle[0].getAbsolutePath());
            PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
            if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 2)) {
                return "the menu did not come: " + TestHost.calls;
            }
            // On a slow machine the splash may go on before the picture has come (it waits
            // 3 s of game time at most); the menu takes the transfer over.
            framesUntil(() -> requests.size() >= 2 && Files.isRegularFile(data.resolve("tls-banner.png")),
                    60 * 20, 10);
            if (requests.size() != 2 || !requests.get(0).startsWith("/promo/?title=pilo")
                    || !requests.get(1).equals("/pic/tls-banner.png")) {
                return "requests over https " + requests;
            }
            if (!Files.isRegularFile(data.resolve("tls-banner.png"))) {
                return "no picture in the files folder";
            }
            frames(90); // the menu's fade in, which takes no touches
            TestHost.clear();
            tapBase(30, 240, HEIGHT);
            frames(2);
            return TestHost.calls.equals(List.of("kinoEventType openURL " + LINK)) ? null
                    : "host calls after a tap on the banner: " + TestHost.calls;
        });

        scenario("a redirect from https to plain http is refused, and the menu goes on", () -> {
            redirect.set(plainBase + "/promo/");
            final int asked = requests.size();
            closeBanner();
            if (!framesUntil(() -> requests.size() > asked, 60 * 10, 5)) {
                return "closing the banner asked the service nothing";
            }
            expectLog("refused (https stays on https)");
            // The refusal leaves nothing to wait for but its log line: time for the worker,
            // a handshake and a redirect, also on a loaded machine under the sanitizers.
            framesUntil(() -> false, 600, 10);
            if (!plainRequests.isEmpty()) {
                return "the plain http service was asked: " + plainRequests;
            }
            return TestHost.nativeGetGameStatus() == 2 ? null
                    : "status " + TestHost.nativeGetGameStatus();
        });
    }

    private static void runUntrusted(String lib, String assets, Path data, String base,
            X509Certificate ca, X509Certificate other) throws Exception {
        scenario("a bundle without the service's authority: the request is refused with one"
                        + " log line and the splash goes on to the menu, without a banner", () -> {
            final KeyStore store = store();
            store.setCertificateEntry("system:5ad8a5d6.0", other);
            store.setCertificateEntry("user:00673b5b.0", ca); // a user's: left out
            final File bundle = TrustedCertificates.export(store, data.toFile(), INSTALLATION);
            System.load(lib);
            PiloRenderer.nativeSetResourcePaths(assets, data.toString());
            PiloRenderer.nativeSetPromotionServer(base + "/promo");
            PiloRenderer.nativeSetPromotionCaFile(bundle.getAbsolutePath());
            expectLog("promotion request ended early");
            expectLog("unable to get local issuer certificate");
            PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
            if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 2)) {
                return "the splash did not go on: " + TestHost.calls;
            }
            if (!requests.isEmpty()) {
                return "a request passed the handshake: " + requests;
            }
            frames(90);
            TestHost.clear();
            tapBase(30, 240, HEIGHT);
            frames(2);
            return TestHost.calls.isEmpty() ? null : "a banner took the tap: " + TestHost.calls;
        });
    }

    // The close button sits on the banner's top-right corner.
    private static void closeBanner() {
        tapBase(160 + BANNER_WIDTH / 2f, 240 + BANNER_HEIGHT / 2f, HEIGHT);
    }

    private static KeyStore store() throws Exception {
        final KeyStore store = KeyStore.getInstance("PKCS12");
        store.load(null, null);
        return store;
    }

    private static X509Certificate certificate(Path pem) throws Exception {
        try (InputStream in = Files.newInputStream(pem)) {
            return (X509Certificate) CertificateFactory.getInstance("X.509")
                    .generateCertificate(in);
        }
    }

    private static Collection<? extends Certificate> certificates(Path pem) throws Exception {
        try (InputStream in = Files.newInputStream(pem)) {
            return CertificateFactory.getInstance("X.509").generateCertificates(in);
        }
    }

    private static PrivateKey privateKey(Path pem) throws Exception {
        final String text = Files.readString(pem, StandardCharsets.US_ASCII)
                                    .replaceAll("-----[A-Z ]+-----", "")
                                    .replaceAll("\\s", "");
        return KeyFactory.getInstance("EC").generatePrivate(
                new PKCS8EncodedKeySpec(Base64.getDecoder().decode(text)));
    }

    private static HttpsServer startService(Path tls, X509Certificate server) throws Exception {
        final char[] password = "pilo".toCharArray();
        final KeyStore identity = store();
        identity.setKeyEntry("server", privateKey(tls.resolve("server.key")), password,
                new Certificate[] {server});
        final KeyManagerFactory keys =
                KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
        keys.init(identity, password);
        final SSLContext context = SSLContext.getInstance("TLS");
        context.init(keys.getKeyManagers(), null, null);
        final HttpsServer service =
                HttpsServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 8);
        service.setHttpsConfigurator(new HttpsConfigurator(context));
        final String base = "https://127.0.0.1:" + service.getAddress().getPort();
        final byte[] picture = bannerPng();
        service.createContext("/", exchange -> {
            final String target = exchange.getRequestURI().toString();
            requests.add(target);
            final String location = target.startsWith("/promo/") ? redirect.get() : "";
            if (!location.isEmpty()) {
                exchange.getResponseHeaders().add("Location", location);
                exchange.sendResponseHeaders(302, -1);
                exchange.close();
                return;
            }
            final byte[] body = target.startsWith("/pic/") ? picture
                    : (base + "/pic/tls-banner.png|" + LINK).getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        service.start();
        return service;
    }

    private static HttpServer startPlain() throws IOException {
        final HttpServer plain =
                HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 8);
        plain.createContext("/", exchange -> {
            plainRequests.add(exchange.getRequestURI().toString());
            final byte[] body = "http://127.0.0.1/pic/x.png|http://evil.test/"
                                        .getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        plain.start();
        return plain;
    }

    private static byte[] bannerPng() throws IOException {
        final BufferedImage image =
                new BufferedImage(BANNER_WIDTH, BANNER_HEIGHT, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < BANNER_HEIGHT; y++) {
            for (int x = 0; x < BANNER_WIDTH; x++) {
                image.setRGB(x, y, 0xff204080 | (x & 0x7f) << 16);
            }
        }
        final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ImageIO.write(image, "png", bytes);
        return bytes.toByteArray();
    }
}
