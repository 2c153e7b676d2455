package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloAudio;
import com.orvane.pilo.PiloRenderer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.concurrent.locks.LockSupport;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * What an Android host does that the other drivers do not: a Java locale that the
 * process environment does not share, an asset folder whose name is outside the basic
 * plane, sound through PiloAudio, and natives from a second thread (the UI thread)
 * while this one renders, until a new rendering thread takes over.
 *
 * <p>Run with -Duser.language=ko and LANG=C. System properties: pilo.lib, pilo.assets,
 * pilo.promoPort (a free loopback port for the promotion service, whose address is passed
 * as the app passes it, through nativeSetPromotionServer), pilo.expectPausePanel.
 */
public final class AndroidHostScenarios {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    // Frames without a GPU take microseconds; paced, the UI thread's calls land among a
    // few frames each instead of among thousands (where play would end by itself).
    private static final long FRAME_PACE_NANOS = 200_000;
    private static final List<String> ENGLISH_ONLY =
            List.of("home_classic.png", "home_classic_on.png");
    private static final String BANNER_LINK = "http://shop.test/pilo?from=android";
    // The banner's picture: 300 x 60 around the middle of the 320 x 480 grid. Base point
    // (30, 240) is on it and off every menu button.
    private static final int BANNER_WIDTH = 300;
    private static final int BANNER_HEIGHT = 60;

    private AndroidHostScenarios() {}

    public static void main(String[] args) throws IOException {
        final String lib = System.getProperty("pilo.lib");
        final Path assets = Path.of(System.getProperty("pilo.assets", "")).toAbsolutePath();
        final int port = Integer.getInteger("pilo.promoPort", 0);
        final boolean pausePanel = Boolean.getBoolean("pilo.expectPausePanel");
        final Path root = Files.createTempDirectory("pilo-android-host");
        try (LoopbackPromotion service =
                        new LoopbackPromotion(port, "android-banner.png", bannerPng(), BANNER_LINK)) {
            // Real UTF-8 or nothing: in the VM's modified UTF-8 this name is not the folder.
            // It links every asset but the English classic button, so the button is there
            // only when the menu takes the Korean pictures.
            final Path linked = Files.createDirectory(root.resolve("pilo-\uD83C\uDFB2-assets"));
            try (Stream<Path> entries = Files.list(assets)) {
                for (Path entry : (Iterable<Path>) entries::iterator) {
                    final String name = entry.getFileName().toString();
                    if (!ENGLISH_ONLY.contains(name)) {
                        Files.createSymbolicLink(linked.resolve(name), entry);
                    }
                }
            }
            final Path data = Files.createDirectory(root.resolve("data-\uD55C"));
            runAll(lib, linked.toString(), data.toString(), service, pausePanel);
        } finally {
            deleteTree(root);
        }
        finish();
    }

    private static void runAll(String lib, String assets, String data,
            LoopbackPromotion service, boolean pausePanel) {
        final List<String> promotionRequests = service.requests;
        final List<String> pictureRequests = service.pictureRequests;
        final RecordingPlayer player = new RecordingPlayer();
        PiloAudio.setPlayer(player);
        final long[] ad = new long[1];

        scenario("the library loads", () -> {
            System.load(lib);
            return null;
        });

        scenario("the Java locale (ko, while LANG=C) reaches the engine and the promotion request",
                () -> {
                    if (!System.getenv().getOrDefault("LANG", "").equals("C")) {
                        return "run with LANG=C";
                    }
                    if (System.getenv("PILO_PROMOTION_SERVER") != null) {
                        return "run without PILO_PROMOTION_SERVER: the app passes the address";
                    }
                    PiloRenderer.nativeSetResourcePaths(assets, data);
                    PiloRenderer.nativeSetPromotionServer(service.address());
                    PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
                    expectLog("language ko, from the Java locale");
                    if (!framesUntil(() -> !promotionRequests.isEmpty(), 60 * 10, 5)) {
                        return "no promotion request within 10 s";
                    }
                    final String request = promotionRequests.get(0);
                    return request.equals("/?title=pilo&platform=android&lang=ko") ? null
                            : "request " + request;
                });

        scenario("the splash preloads every effect from the folder named outside the basic plane",
                () -> {
                    final List<String> preloads = player.matching("preloadEffect ");
                    if (preloads.isEmpty()) {
                        return "no effect preloaded: " + player.snapshot();
                    }
                    for (String call : preloads) {
                        final String file = call.substring("preloadEffect ".length());
                        if (!file.startsWith(assets + "/") || !Files.isRegularFile(Path.of(file))) {
                            return "preloaded " + file + ", not a file in " + assets;
                        }
                    }
                    return null;
                });

        scenario("the menu's music loops; background pauses it and foreground resumes it", () -> {
            if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 2)) {
                return "the menu did not come: " + TestHost.calls;
            }
            frames(90);
            final List<String> music = player.matching("playMusic ");
            if (music.isEmpty()) {
                return "no music: " + player.snapshot();
            }
            final String last = music.get(music.size() - 1);
            final String file = last.substring("playMusic ".length(), last.lastIndexOf(' '));
            if (!last.endsWith(" loop") || !file.endsWith(".mp3")
                    || !Files.isRegularFile(Path.of(file))) {
                return "music call " + last;
            }
            player.clear();
            PiloRenderer.nativeOnPause();
            PiloRenderer.nativeOnResume();
            frames(2);
            final List<String> calls = player.snapshot();
            if (!calls.equals(List.of("pauseMusic", "resumeMusic"))) {
                return "sound calls at background and foreground: " + calls;
            }
            for (Thread t : player.threads) {
                if (t != Thread.currentThread()) {
                    return "a sound call arrived on " + t.getName();
                }
            }
            return null;
        });

        scenario("the promotion picture is downloaded and the first menu shows its banner,"
                        + " which opens its link and closes", () -> {
                    if (!pictureRequests.equals(List.of("/pic/android-banner.png"))) {
                        return "picture requests " + pictureRequests;
                    }
                    if (!Files.isRegularFile(Path.of(data, "android-banner.png"))) {
                        return "no picture in the writable folder";
                    }
                    TestHost.clear();
                    tapBase(30, 240, HEIGHT);
                    frames(2);
                    final String open = "kinoEventType openURL " + BANNER_LINK;
                    if (!TestHost.calls.equals(List.of(open))) {
                        return "host calls after a tap on the banner: " + TestHost.calls;
                    }
                    final int asked = promotionRequests.size();
                    // The close button sits on the banner's top-right corner.
                    tapBase(160 + BANNER_WIDTH / 2f, 240 + BANNER_HEIGHT / 2f, HEIGHT);
                    if (!framesUntil(() -> promotionRequests.size() > asked, 60 * 10, 5)) {
                        return "closing the banner asked the service nothing";
                    }
                    TestHost.clear();
                    tapBase(30, 240, HEIGHT);
                    frames(2);
                    return TestHost.calls.isEmpty() ? null
                            : "the banner is still there: " + TestHost.calls;
                });

        scenario("the Korean classic button (the English one is not there) plays an effect and"
                        + " asks for an advertisement", () -> {
            forbidLog("home_classic.png");
            player.clear();
            TestHost.clear();
            tapBase(160, 280, HEIGHT);
            if (player.matching("playEffect ").isEmpty()) {
                return "no effect on the tap: " + player.snapshot();
            }
            synchronized (TestHost.class) {
                if (TestHost.adHandles.size() != 1) {
                    return "host calls after the tap: " + TestHost.calls;
                }
                ad[0] = TestHost.adHandles.get(0);
            }
            return null;
        });

        scenario("the answer from the UI thread waits for the next frame, then play starts",
                () -> {
                    onUiThread(() -> TestHost.nativeCallback(ad[0]));
                    final int before = TestHost.nativeGetGameStatus();
                    if (before != 2) {
                        return "status " + before + " before a frame ran the answer";
                    }
                    return framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 10) ? null
                            : "status " + TestHost.nativeGetGameStatus() + " after the answer";
                });

        scenario("a frame from the UI thread is refused", () -> {
            onUiThread(() -> {
                PiloRenderer.nativeRender(DT);
                PiloRenderer.nativeRender(DT);
            });
            expectLog("frame refused: only the thread of the last native init renders");
            frames(2);
            return TestHost.nativeGetGameStatus() == 0 ? null : "status after the refused frames";
        });

        if (pausePanel) {
            scenario("a pause request from the UI thread opens the pause panel at the next frame",
                    () -> {
                        frames(60 * 8); // past the opening
                        onUiThread(TestHost::nativeShowPausePopup);
                        frames(2);
                        final int status = TestHost.nativeGetGameStatus();
                        if (status != 1) {
                            return "status " + status + " after the pause request";
                        }
                        tapBase(160, 300, HEIGHT); // resume
                        frames(2);
                        return TestHost.nativeGetGameStatus() == 0 ? null : "not resumed";
                    });

            scenario("background from the UI thread pauses play and its music, as on one thread",
                    () -> {
                        player.clear();
                        onUiThread(PiloRenderer::nativeOnPause);
                        frames(1);
                        final int status = TestHost.nativeGetGameStatus();
                        if (status != 1) {
                            return "status " + status + " in the background";
                        }
                        onUiThread(PiloRenderer::nativeOnResume);
                        frames(30);
                        if (TestHost.nativeGetGameStatus() != 1) {
                            return "the pause panel went away in the foreground";
                        }
                        final List<String> calls = player.snapshot();
                        if (!calls.contains("pauseMusic") || !calls.contains("resumeMusic")) {
                            return "sound calls: " + calls;
                        }
                        for (Thread t : player.threads) {
                            if (t != Thread.currentThread()) {
                                return "a sound call arrived on " + t.getName();
                            }
                        }
                        tapBase(160, 300, HEIGHT); // resume
                        frames(2);
                        return TestHost.nativeGetGameStatus() == 0 ? null : "not resumed";
                    });
        }

        if (pausePanel) {
            scenario("30 rounds of menu, advertisement answered from the UI thread, play, pause"
                            + " from the UI thread and quit, while frames render",
                    () -> advertisementRounds(30));
        }

        scenario("thousands of answers, pause requests and touches from the UI thread at random"
                        + " moments while frames render",
                AndroidHostScenarios::crossThreadStorm);

        scenario("a new rendering thread takes over with a new size; the old one is refused",
                () -> {
                    final AtomicReference<String> problem = new AtomicReference<>();
                    final Thread gl = new Thread(() -> {
                        PiloRenderer.nativeInit(720, 1280, TestHost.JNI_NAME);
                        frames(30);
                        final int status = TestHost.nativeGetGameStatus();
                        if (status < 0 || status > 2) {
                            problem.set("status " + status + " on the new thread");
                        }
                    }, "GLThread 2");
                    gl.start();
                    gl.join();
                    expectLog("drawing size now 720x1280");
                    PiloRenderer.nativeRender(DT);
                    expectLog("frame refused");
                    return problem.get();
                });
    }

    // The UI thread's share of the storm: every kind of call, at random moments, while
    // this thread renders. What must hold is what holds on one thread: every status read
    // is 0, 1 or 2, every advertisement request is answered once and nothing breaks.
    private static String crossThreadStorm() throws InterruptedException {
        final AtomicBoolean done = new AtomicBoolean(false);
        final AtomicInteger badStatus = new AtomicInteger(-1);
        final AtomicInteger answered = new AtomicInteger();
        final AtomicReference<Throwable> thrown = new AtomicReference<>();
        final Thread ui = new Thread(() -> {
            try {
                final Random r = new Random(17);
                int nextHandle = 0;
                for (int i = 0; i < 12000; i++) {
                    synchronized (TestHost.class) {
                        while (nextHandle < TestHost.adHandles.size()) {
                            TestHost.nativeCallback(TestHost.adHandles.get(nextHandle++));
                            answered.incrementAndGet();
                        }
                    }
                    switch (r.nextInt(8)) {
                        case 0 -> TestHost.nativeCallback(r.nextLong());
                        case 1 -> TestHost.nativeCallback(0x5100 + r.nextInt(64));
                        case 2 -> TestHost.nativeShowPausePopup();
                        case 3 -> {
                            PiloRenderer.nativeOnPause();
                            PiloRenderer.nativeOnResume();
                        }
                        default -> PiloRenderer.nativeTouch(r.nextInt(4), r.nextInt(40),
                                r.nextFloat() * WIDTH, r.nextFloat() * HEIGHT);
                    }
                    final int status = TestHost.nativeGetGameStatus();
                    if (status < 0 || status > 2) {
                        badStatus.set(status);
                    }
                    if (r.nextInt(4) == 0) {
                        LockSupport.parkNanos(r.nextInt(200_000));
                    }
                }
            } catch (RuntimeException | Error t) {
                thrown.set(t);
            } finally {
                done.set(true);
            }
        }, "UI thread");
        forbidLog("dropped: too many touches wait for the engine thread");
        ui.start();
        int frames = 0;
        final long deadline = System.nanoTime() + 120_000_000_000L;
        while (!done.get() && System.nanoTime() < deadline) {
            PiloRenderer.nativeRender(DT);
            LockSupport.parkNanos(FRAME_PACE_NANOS);
            frames++;
        }
        ui.join();
        frames(120);
        if (thrown.get() != null) {
            return "the UI thread threw " + thrown.get();
        }
        if (!done.get()) {
            return "the UI thread did not finish within 2 minutes";
        }
        if (badStatus.get() != -1) {
            return "status " + badStatus.get() + " read on the UI thread";
        }
        final int status = TestHost.nativeGetGameStatus();
        if (status < 0 || status > 2) {
            return "status " + status + " after the storm";
        }
        System.out.println("storm: " + frames + " frames, " + answered.get()
                + " advertisement requests answered, " + TestHost.calls.size() + " host calls");
        return null;
    }

    // Each round starts in play. The UI thread's calls come at random moments while this
    // thread renders, with noise around them: garbage handles, the answer repeated,
    // touches that begin and are cancelled (they press nothing).
    private static String advertisementRounds(int rounds) throws Exception {
        final ExecutorService ui =
                Executors.newSingleThreadExecutor(r -> new Thread(r, "UI thread"));
        final Random r = new Random(29);
        try {
            for (int round = 0; round < rounds; round++) {
                final Future<?> pause = ui.submit(() -> {
                    noise(r, 50);
                    TestHost.nativeShowPausePopup();
                    noise(r, 50);
                });
                if (!rendersUntil(() -> TestHost.nativeGetGameStatus() == 1, pause)) {
                    return "round " + round + ": no pause panel; status "
                            + TestHost.nativeGetGameStatus();
                }
                final int menus = TestHost.count("showNews");
                tapBase(160, 180, HEIGHT); // quit
                if (!framesUntil(() -> TestHost.count("showNews") > menus, 60 * 10)) {
                    return "round " + round + ": quit did not reach the menu";
                }
                frames(90);
                final int asked = TestHost.count("kinoShowAds");
                tapBase(160, 280, HEIGHT); // classic
                final long handle;
                synchronized (TestHost.class) {
                    if (TestHost.adHandles.size() != asked + 1) {
                        return "round " + round + ": the classic button asked " + TestHost.calls;
                    }
                    handle = TestHost.adHandles.get(asked);
                }
                final Future<?> answer = ui.submit(() -> {
                    noise(r, 50);
                    TestHost.nativeCallback(handle);
                    TestHost.nativeCallback(handle);
                    noise(r, 50);
                });
                if (!rendersUntil(() -> TestHost.nativeGetGameStatus() == 0, answer)) {
                    return "round " + round + ": the answer " + handle
                            + " did not start play; status " + TestHost.nativeGetGameStatus();
                }
                frames(60 * 5); // past the opening, where a pause request counts
            }
        } finally {
            ui.shutdown();
            ui.awaitTermination(30, TimeUnit.SECONDS);
        }
        final int asked = TestHost.count("kinoShowAds");
        return asked >= rounds ? null : asked + " advertisement requests in " + rounds + " rounds";
    }

    private static void noise(Random r, int calls) {
        for (int i = 0; i < calls; i++) {
            switch (r.nextInt(4)) {
                case 0 -> TestHost.nativeCallback(r.nextLong());
                case 1 -> TestHost.nativeCallback(0x5100 + r.nextInt(256));
                default -> {
                    final int id = 100 + r.nextInt(50);
                    final float x = r.nextFloat() * WIDTH, y = r.nextFloat() * HEIGHT;
                    PiloRenderer.nativeTouch(PiloRenderer.TOUCH_BEGAN, id, x, y);
                    PiloRenderer.nativeTouch(PiloRenderer.TOUCH_MOVED, id, y, x);
                    PiloRenderer.nativeTouch(PiloRenderer.TOUCH_CANCELLED, id, x, y);
                }
            }
            if (r.nextInt(3) == 0) {
                LockSupport.parkNanos(r.nextInt(300_000));
            }
        }
    }

    // Renders while the UI thread's task runs, however many frames that takes, then
    // until `done` holds or 20 s of frames have passed.
    private static boolean rendersUntil(BooleanSupplier done, Future<?> task) throws Exception {
        final long deadline = System.nanoTime() + 60_000_000_000L;
        while (!task.isDone() && System.nanoTime() < deadline) {
            PiloRenderer.nativeRender(DT);
            LockSupport.parkNanos(FRAME_PACE_NANOS);
        }
        task.get(1, TimeUnit.SECONDS);
        return framesUntil(done, 60 * 20);
    }

    private static void onUiThread(Runnable call) throws InterruptedException {
        final Thread ui = new Thread(call, "UI thread");
        ui.start();
        ui.join();
    }

    private static byte[] bannerPng() throws IOException {
        final BufferedImage image =
                new BufferedImage(BANNER_WIDTH, BANNER_HEIGHT, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < BANNER_HEIGHT; y++) {
            for (int x = 0; x < BANNER_WIDTH; x++) {
                image.setRGB(x, y, 0xff000000 | ((x & 0xff) << 16) | (y << 10) | 0x80);
            }
        }
        final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ImageIO.write(image, "png", bytes);
        return bytes.toByteArray();
    }
}
