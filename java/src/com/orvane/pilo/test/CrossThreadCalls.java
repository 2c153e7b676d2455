package com.orvane.pilo.test;

import static com.orvane.pilo.test.ScenarioRunner.*;

import com.orvane.pilo.PiloAudio;
import com.orvane.pilo.PiloRenderer;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.concurrent.locks.LockSupport;

/**
 * The natives as a phone calls them from more than one thread: floods of touches from
 * the UI thread with the calls that matter behind them, lifecycle pairs faster than
 * frames, a thread that queues calls and then takes the engine over with a new size,
 * and rendering threads that take over from each other while others read the status.
 * The build under the thread sanitizer runs it too.
 *
 * <p>The main thread plays the UI thread; the rendering thread of the moment is a
 * thread of its own (GlThread). System properties: pilo.lib, pilo.assets.
 */
public final class CrossThreadCalls {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    // Off the window: touches there press nothing on any screen.
    private static final float OFF_X = -40, OFF_Y = -40;
    private static final int FLOOD = 5000;
    private static final int PAIRS = 10_000;

    private CrossThreadCalls() {}

    // A thread that renders: what it is given runs there, one call at a time.
    private static final class GlThread {
        private final ExecutorService executor;

        GlThread(String name) {
            executor = Executors.newSingleThreadExecutor(r -> new Thread(r, name));
        }

        <T> T run(Callable<T> call) throws Exception {
            return executor.submit(call).get(120, TimeUnit.SECONDS);
        }

        void run(Runnable call) throws Exception {
            executor.submit(call).get(120, TimeUnit.SECONDS);
        }

        Future<?> start(Runnable call) {
            return executor.submit(call);
        }

        void end() throws InterruptedException {
            executor.shutdown();
            executor.awaitTermination(30, TimeUnit.SECONDS);
        }
    }

    public static void main(String[] args) throws Exception {
        final String lib = System.getProperty("pilo.lib");
        final String assets = System.getProperty("pilo.assets", "");
        final Path data = Files.createTempDirectory("pilo-cross-thread");
        try {
            runAll(lib, assets, data.toString());
        } finally {
            deleteTree(data);
        }
        finish();
    }

    private static void runAll(String lib, String assets, String data) throws Exception {
        final RecordingPlayer player = new RecordingPlayer();
        PiloAudio.setPlayer(player);
        final AtomicReference<GlThread> gl = new AtomicReference<>(new GlThread("GL thread 1"));

        scenario("the menu comes on the first rendering thread", () -> {
            System.load(lib);
            return gl.get().run(() -> {
                PiloRenderer.nativeSetResourcePaths(assets, data);
                PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
                if (!framesUntil(() -> TestHost.count("showNews") >= 1, 60 * 20, 2)) {
                    return "no menu: " + TestHost.calls;
                }
                frames(120); // the fade in, during which no touch counts
                return null;
            });
        });

        scenario("a touch and 10,000 background and foreground pairs from the UI thread with no"
                        + " frame between: the last state, foreground, holds", () -> {
            player.clear();
            PiloRenderer.nativeTouch(PiloRenderer.TOUCH_BEGAN, 9, OFF_X, OFF_Y);
            for (int i = 0; i < PAIRS; i++) {
                PiloRenderer.nativeOnPause();
                PiloRenderer.nativeOnResume();
            }
            PiloRenderer.nativeTouch(PiloRenderer.TOUCH_ENDED, 9, OFF_X, OFF_Y);
            gl.get().run(() -> frames(3));
            return musicEndsResumed(player);
        });

        scenario("10,000 background and foreground pairs from the UI thread while frames render:"
                        + " the last state, foreground, holds", () -> {
            player.clear();
            final AtomicBoolean done = new AtomicBoolean(false);
            final Future<?> rendering = gl.get().start(() -> {
                while (!done.get()) {
                    PiloRenderer.nativeRender(DT);
                    LockSupport.parkNanos(100_000);
                }
            });
            for (int i = 0; i < PAIRS; i++) {
                PiloRenderer.nativeOnPause();
                PiloRenderer.nativeOnResume();
            }
            done.set(true);
            rendering.get(60, TimeUnit.SECONDS);
            gl.get().run(() -> frames(3));
            return musicEndsResumed(player);
        });

        scenario("5000 moves of one touch from the UI thread with no frame between, then the"
                        + " advertisement answer: play starts", () -> {
            TestHost.clear();
            final long handle = gl.get().run(() -> {
                tapBase(160, 280, HEIGHT); // classic
                synchronized (TestHost.class) {
                    return TestHost.adHandles.isEmpty() ? 0L : TestHost.adHandles.get(0);
                }
            });
            if (handle == 0) {
                return "the classic button asked for no advertisement: " + TestHost.calls;
            }
            flood(9);
            TestHost.nativeCallback(handle);
            PiloRenderer.nativeTouch(PiloRenderer.TOUCH_ENDED, 9, OFF_X, OFF_Y);
            return gl.get().run(() -> framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 10))
                    ? null
                    : "status " + TestHost.nativeGetGameStatus() + ": the answer was lost";
        });

        scenario("the same flood in play, then background: the pause panel opens and the music"
                        + " pauses", () -> {
            gl.get().run(() -> frames(60 * 8)); // past the opening
            player.clear();
            flood(10);
            PiloRenderer.nativeOnPause();
            PiloRenderer.nativeTouch(PiloRenderer.TOUCH_ENDED, 10, OFF_X, OFF_Y);
            gl.get().run(() -> frames(2));
            final int status = TestHost.nativeGetGameStatus();
            if (status != 1) {
                return "status " + status + " after the background";
            }
            if (!player.snapshot().contains("pauseMusic")) {
                return "music not paused: " + player.snapshot();
            }
            flood(11);
            TestHost.nativeShowPausePopup();
            PiloRenderer.nativeOnResume();
            return gl.get().run(() -> {
                frames(2);
                if (TestHost.nativeGetGameStatus() != 1) {
                    return "the pause panel went away in the foreground";
                }
                final int menus = TestHost.count("showNews");
                tapBase(160, 180, HEIGHT); // quit
                return framesUntil(() -> TestHost.count("showNews") > menus, 60 * 10) ? null
                        : "quit did not reach the menu";
            });
        });

        scenario("a tap queued from the UI thread, then that thread's own native init with a new"
                        + " size: the tap runs after the set-up, on the new engine thread", () -> {
            gl.get().run(() -> frames(90));
            TestHost.clear();
            final GlThread next = new GlThread("GL thread 2");
            // The classic button at 640 x 960; at the old 320 x 480 the point is off the
            // window's right edge.
            final String problem = next.run(() -> {
                final float x = 160 * 2, y = 960 - 280 * 2;
                PiloRenderer.nativeTouch(PiloRenderer.TOUCH_BEGAN, 0, x, y);
                PiloRenderer.nativeTouch(PiloRenderer.TOUCH_ENDED, 0, x, y);
                if (!TestHost.calls.isEmpty()) {
                    return "the tap ran before native init: " + TestHost.calls;
                }
                PiloRenderer.nativeInit(640, 960, TestHost.JNI_NAME);
                synchronized (TestHost.class) {
                    if (TestHost.count("kinoShowAds") != 1) {
                        return "host calls at native init: " + TestHost.calls;
                    }
                    final String on = TestHost.threads.get(TestHost.calls.indexOf(
                            "kinoShowAds " + TestHost.adHandles.get(0)));
                    return on.equals("GL thread 2") ? null : "the tap ran on " + on;
                }
            });
            final GlThread old = gl.getAndSet(next);
            old.run(() -> PiloRenderer.nativeRender(DT));
            expectLog("frame refused: only the thread of the last native init renders");
            old.end();
            return problem;
        });

        scenario("rendering threads take the engine from each other again and again while they"
                        + " render and read the status, and the UI thread posts and reads it",
                () -> takeOverStorm(gl));

        gl.get().end();
    }

    // The touch down at `id` (off the window) and FLOOD moves of it, from this thread.
    private static void flood(int id) {
        PiloRenderer.nativeTouch(PiloRenderer.TOUCH_BEGAN, id, OFF_X, OFF_Y);
        for (int i = 0; i < FLOOD; i++) {
            PiloRenderer.nativeTouch(PiloRenderer.TOUCH_MOVED, id, OFF_X - i % 7, OFF_Y);
        }
    }

    private static String musicEndsResumed(RecordingPlayer player) {
        final List<String> calls = player.snapshot();
        String last = null;
        for (String c : calls) {
            if (c.equals("pauseMusic") || c.equals("resumeMusic")) {
                last = c;
            }
        }
        if (!"resumeMusic".equals(last)) {
            return "the last music call is " + last + " (" + player.matching("pauseMusic").size()
                    + " pauses, " + player.matching("resumeMusic").size() + " resumes)";
        }
        return player.isMusicPlaying() ? null : "the music is not playing";
    }

    // Two rendering threads: each takes over (native init), renders a few frames and
    // reads the status, in turn with the other at random moments; the UI thread posts
    // calls and reads the status all along. What must hold: every status is 0, 1 or 2,
    // nothing breaks (a frame on a thread that lost the engine stops debug and sanitizer
    // builds), and the last thread to take over renders.
    private static String takeOverStorm(AtomicReference<GlThread> gl) throws Exception {
        final GlThread[] threads = {gl.get(), new GlThread("GL thread 3")};
        final AtomicInteger badStatus = new AtomicInteger(-1);
        final AtomicInteger takeOvers = new AtomicInteger();
        final Future<?>[] running = new Future<?>[2];
        for (int t = 0; t < 2; t++) {
            final int me = t;
            running[t] = threads[t].start(() -> {
                final Random r = new Random(41 + me);
                for (int round = 0; round < 150; round++) {
                    PiloRenderer.nativeInit(me == 0 ? 640 : 480, me == 0 ? 960 : 720,
                            TestHost.JNI_NAME);
                    takeOvers.incrementAndGet();
                    for (int f = 0; f < 3; f++) {
                        PiloRenderer.nativeRender(DT);
                        note(badStatus, TestHost.nativeGetGameStatus());
                    }
                    LockSupport.parkNanos(r.nextInt(300_000));
                }
            });
        }
        final Random r = new Random(43);
        while (!running[0].isDone() || !running[1].isDone()) {
            switch (r.nextInt(4)) {
                case 0 -> TestHost.nativeShowPausePopup();
                case 1 -> PiloRenderer.nativeTouch(r.nextInt(4), r.nextInt(3), OFF_X, OFF_Y);
                default -> note(badStatus, TestHost.nativeGetGameStatus());
            }
            if (r.nextInt(8) == 0) {
                LockSupport.parkNanos(50_000);
            }
        }
        for (Future<?> f : running) {
            f.get(1, TimeUnit.SECONDS);
        }
        // The last to take over runs the game: the menu's classic button and the answer
        // from the UI thread start play.
        final GlThread last = threads[1];
        threads[0].end();
        gl.set(last);
        if (badStatus.get() != -1) {
            return "status " + badStatus.get();
        }
        System.out.println("take-over storm: " + takeOvers.get() + " native inits");
        TestHost.clear();
        final long handle = last.run(() -> {
            PiloRenderer.nativeInit(WIDTH, HEIGHT, TestHost.JNI_NAME);
            frames(60);
            tapBase(160, 280, HEIGHT);
            synchronized (TestHost.class) {
                return TestHost.adHandles.isEmpty() ? 0L : TestHost.adHandles.get(0);
            }
        });
        if (handle == 0) {
            return "the menu after the storm asked for no advertisement: " + TestHost.calls;
        }
        TestHost.nativeCallback(handle);
        return last.run(() -> framesUntil(() -> TestHost.nativeGetGameStatus() == 0, 10)) ? null
                : "play did not start after the storm";
    }

    private static void note(AtomicInteger bad, int status) {
        if (status < 0 || status > 2) {
            bad.set(status);
        }
    }
}
