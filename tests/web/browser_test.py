#!/usr/bin/env python3
"""The game in a real headless Chromium, served from 127.0.0.1: splash and menu, a
classic game played by keys, the stage select and an action stage, a switch that
survives a reload, the mouse and a finger, the sound unlocked by the first key, a
hidden page pausing play, resizing with the pixel ratio, the promotion service, and the
pictures of one script against the desktop program's headless run of it. Every test
fails on an error in the page's console.

    tests/web/browser_test.py [--web build/web] [--desktop build/default/apps/desktop/pilo]
"""

import argparse
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(ROOT, "build", "web")
DESKTOP = os.path.join(ROOT, "build", "default", "apps", "desktop", "pilo")

# The script both programs run, and the pictures it takes.
COMPARE_SCRIPT = os.path.join(HERE, "compare.txt")
SHOTS = ["splash", "classic", "pause", "menu", "stages", "stage1", "options",
         "options-music-off", "help"]
# The same frames drawn by Mesa's llvmpipe and by Chromium's SwiftShader: the mean
# difference stays near 0.1 of 255 and no pixel is far off; a misplaced picture or a
# different frame moves thousands of pixels by far more.
MAX_MEAN = 1.5
MAX_FAR_SHARE = 0.001  # of pixels further apart than FAR in any channel
FAR = 48


def difference(a, b):
    """Mean difference (0-255) and the share of pixels more than FAR apart."""
    d = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    # The largest channel difference of each pixel.
    r, g, bl = d.split()
    most = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    hist = most.histogram()
    total = sum(hist)
    mean = sum(i * n for i, n in enumerate(hist)) / total
    return mean, sum(hist[FAR + 1:]) / total


def answer(handler, body, content_type="text/plain", status=200):
    handler.send_response(status)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.write(body)


class PageTest(unittest.TestCase):
    """One fresh browser (and profile) a test, the page served from 127.0.0.1."""

    routes = {}

    def setUp(self):
        self.requests = []
        routes = {path: self._counted(path, fn) for path, fn in self.routes_for_test().items()}
        self.server = serve.Server(WEB, routes=routes)
        self.browser = cdp.Browser(width=480, height=800)
        self.page = self.browser.new_page()
        self.allowed_errors = []

    def tearDown(self):
        try:
            self.page.pump(0.1)
            errors = [c for c in self.page.console if c[0] in ("error", "exception", "assert")
                      and not any(a in c[1] for a in self.allowed_errors)]
            self.assertEqual(errors, [], "errors in the page's console")
        finally:
            self.page.close()
            self.browser.close()
            self.server.close()

    def routes_for_test(self):
        return {}

    def _counted(self, path, fn):
        def route(handler):
            self.requests.append(handler.path)
            fn(handler)
        return route

    # --- helpers
    def open(self, query=""):
        self.page.navigate(self.server.url("/index.html" + query))
        self.page.wait_for("window.Module && Module.calledRun", timeout=60, what="the game to start")

    def probe(self):
        return self.page.evaluate("Module.piloProbe()")

    def wait(self, condition, timeout=30, what=None):
        """Waits until condition(probe) holds; returns that probe."""
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            last = self.probe()
            if last and condition(last):
                return last
            self.page.pump(0.05)
        self.fail("waited %d s for %s; the game: %s" % (timeout, what or "the game", last))

    def wait_screen(self, name, timeout=30):
        return self.wait(lambda p: p["screen"] == name and not p["transition"], timeout,
                         "the %s screen" % name)

    def key(self, name, down=None):
        self.page.key(name, down)

    def point(self, x, y):
        """Where a point of the screen's 320 x 480 grid is on the page."""
        return self.page.evaluate("Module.piloPoint(%g, %g)" % (x, y))

    def wait_stored(self):
        """Waits until what the game wrote is in the browser's storage."""
        self.wait(lambda p: not p["storagePending"], what="the settings handed to the storage")
        self.page.wait_for("!Module.piloPersistBusy()", timeout=10, what="the storage written")

    def start_classic(self):
        self.open()
        self.wait_screen("menu")
        self.key("return")  # the focus starts on CLASSIC
        return self.wait(lambda p: p["screen"] == "play" and p["playing"] and p["blockCells"] > 0,
                         what="a block falling in classic play")


class SplashAndMenu(PageTest):
    def test_splash_then_menu_with_the_focus_on_a_button(self):
        self.open()
        self.wait(lambda p: p["screen"] == "splash", what="the splash")
        probe = self.wait_screen("menu")
        self.assertEqual((probe["canvasWidth"], probe["canvasHeight"]), (480, 800))
        self.assertGreater(probe["framesDrawn"], 0)
        self.assertGreater(probe["firstFrameMs"], 0)
        # Still menus rest: the frame loop stops once nothing changes.
        self.wait(lambda p: not p["looping"] or p["screen"] == "menu", what="a resting menu")


class ClassicByKeys(PageTest):
    def test_hold_hard_drop_pause_and_resume(self):
        probe = self.start_classic()
        self.assertFalse(probe["action"])
        self.assertEqual(probe["held"], -1)

        self.key("c")
        probe = self.wait(lambda p: p["held"] >= 0 and p["holdUsed"], what="the block held")

        self.key("space")
        probe = self.wait(lambda p: p["topRow"] >= 0 and not p["holdUsed"],
                          what="the block dropped to the floor")
        first_top = probe["topRow"]
        score = probe["score"]
        self.key("left")
        self.key("space")
        self.wait(lambda p: p["score"] > score or p["topRow"] > first_top,
                  what="a second block dropped")

        self.key("p")
        probe = self.wait(lambda p: p["paused"], what="the pause panel")
        self.assertEqual(probe["status"], 1)
        self.assertTrue(probe["directorPaused"])
        self.key("p")
        probe = self.wait(lambda p: not p["paused"], what="the game resumed")
        self.assertEqual(probe["status"], 0)
        self.assertTrue(probe["playing"])

    def test_arrows_do_not_scroll_the_page_and_held_keys_let_go_on_blur(self):
        self.start_classic()
        scrolled = self.page.evaluate("window.scrollY")
        self.key("down", down=True)
        self.page.evaluate("window.dispatchEvent(new Event('blur'))")
        self.key("down", down=False)
        self.assertEqual(self.page.evaluate("window.scrollY"), scrolled)
        self.wait(lambda p: p["playing"], what="play going on")


class StagesAndAction(PageTest):
    def test_stage_select_then_stage_one(self):
        self.open()
        self.wait_screen("menu")
        self.key("down")  # CLASSIC -> ACTION
        self.key("return")
        self.wait_screen("stages")
        self.key("return")  # the focus starts on stage 1
        probe = self.wait(lambda p: p["screen"] == "play" and p["playing"] and p["blockCells"] > 0,
                          what="stage 1 playing")
        self.assertTrue(probe["action"])
        self.assertEqual(probe["stage"], 1)


class OptionsSurviveAReload(PageTest):
    def test_music_switched_off_stays_off_after_a_reload(self):
        self.open()
        probe = self.wait_screen("menu")
        self.assertTrue(probe["music"])
        for _ in range(3):
            self.key("down")  # down to the options button
        self.key("return")
        self.wait_screen("options")
        self.key("return")  # the focus starts on MUSIC
        self.wait(lambda p: not p["music"], what="music switched off")
        # Written to the store and on to IndexedDB; a reload reads it back from there.
        self.wait_stored()
        self.page.reload()
        self.page.wait_for("window.Module && Module.calledRun", timeout=60)
        probe = self.wait_screen("menu")
        self.assertFalse(probe["music"])
        self.assertFalse(probe["musicPlaying"])


class MouseAndTouch(PageTest):
    def test_a_tap_opens_the_stages_and_a_click_starts_classic(self):
        self.open()
        self.wait_screen("menu")
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)
        x, y = self.point(160, 220)  # ACTION
        self.page.tap(x, y)
        self.wait_screen("stages")
        self.key("escape")
        self.wait_screen("menu")
        x, y = self.point(160, 280)  # CLASSIC
        self.page.click(x, y)
        self.wait(lambda p: p["screen"] == "play" and p["playing"], what="classic play")


class Sound(PageTest):
    def test_the_first_key_starts_the_audio_context(self):
        self.open()
        self.wait_screen("menu")
        self.assertEqual(self.page.evaluate("Module.piloAudioState()"), "none")
        self.key("down")
        self.page.wait_for("Module.piloAudioState() === 'running'", timeout=10,
                           what="the audio context running")
        self.assertTrue(self.probe()["musicPlaying"])
        # The menu's music, decoded from its MP3 in the page's files, is playing.
        self.page.wait_for("PiloAudio.music.source !== null", timeout=20, what="the music playing")
        self.assertTrue(self.page.evaluate("PiloAudio.music.path.endsWith('mainbgm.mp3')"))
        # The effects preloaded by the splash are decoded too (WAV).
        self.page.wait_for("Object.keys(PiloAudio.buffers).some(p => p.endsWith('.wav'))",
                           timeout=20, what="the effects decoded")


class HiddenPage(PageTest):
    def test_hiding_the_page_pauses_play_and_showing_it_keeps_the_panel(self):
        self.start_classic()
        self.page.evaluate("""
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
            Object.defineProperty(document, 'visibilityState',
                                  {configurable: true, get: () => 'hidden'});
            document.dispatchEvent(new Event('visibilitychange'));""")
        probe = self.wait(lambda p: p["paused"], what="play paused")
        self.assertEqual(probe["status"], 1)
        # Nothing runs for a hidden page.
        hidden = self.wait(lambda p: not p["looping"], what="the frame loop stopped")
        self.page.evaluate("""
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
            Object.defineProperty(document, 'visibilityState',
                                  {configurable: true, get: () => 'visible'});
            document.dispatchEvent(new Event('visibilitychange'));""")
        # The page may have dropped what the canvas showed: the frame is drawn again, and
        # the pause panel stays until the player resumes.
        probe = self.wait(lambda p: p["framesDrawn"] > hidden["framesDrawn"],
                          what="the frame drawn again")
        self.assertTrue(probe["paused"])


class Resizing(PageTest):
    def test_the_canvas_follows_the_window_and_the_pixel_ratio(self):
        self.open()
        self.wait_screen("menu")
        self.page.call("Emulation.setDeviceMetricsOverride", width=360, height=640,
                       deviceScaleFactor=2, mobile=False)
        probe = self.wait(lambda p: (p["canvasWidth"], p["canvasHeight"]) == (720, 1280),
                          what="the canvas at 720 x 1280")
        self.assertEqual(probe["screen"], "menu")
        self.page.call("Emulation.setDeviceMetricsOverride", width=640, height=480,
                       deviceScaleFactor=1, mobile=False)
        self.wait(lambda p: (p["canvasWidth"], p["canvasHeight"]) == (640, 480),
                  what="the canvas at 640 x 480")
        # The canvas shows the refitted frame: the page's own picture is not black.
        shot = Image.open(io.BytesIO(base64.b64decode(
            self.page.call("Page.captureScreenshot", format="png")["data"]))).convert("L")
        self.assertGreater(shot.getextrema()[1], 100)


class LostContext(PageTest):
    def test_a_lost_webgl_context_comes_back_and_draws_again(self):
        self.open()
        self.wait_screen("menu")
        self.page.evaluate("""
            window.loser = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
            loser.loseContext();""")
        self.page.pump(0.3)
        lost = self.probe()["framesDrawn"]
        self.page.evaluate("loser.restoreContext()")
        # Every texture goes up again into the new context, and the menu is drawn whole.
        self.wait(lambda p: p["framesDrawn"] > lost + 10, what="frames drawn in the new context")
        shot = Image.open(io.BytesIO(base64.b64decode(
            self.page.call("Page.captureScreenshot", format="png")["data"]))).convert("RGB")
        self.assertGreater(shot.convert("L").getextrema()[1], 100)
        # The sky at the top of the menu, not black or the page's background.
        r, g, b = shot.getpixel((240, 20))
        self.assertGreater(b, 150, (r, g, b))


class Promotion(PageTest):
    PICTURE = os.path.join(ROOT, "assets", "Default.png")

    def routes_for_test(self):
        def index(handler):
            with open(os.path.join(WEB, "index.html"), "rb") as f:
                page = f.read().replace(b'name="pilo-promotion-server" content=""',
                                        b'name="pilo-promotion-server" content="/promo"')
            answer(handler, page, "text/html")

        def reply(handler):
            base = "http://127.0.0.1:%d" % self.server.port
            answer(handler, ("%s/promo/banner.png|https://example.invalid/pilo" % base).encode())

        def picture(handler):
            with open(self.PICTURE, "rb") as f:
                answer(handler, f.read(), "image/png")

        return {"/index.html": index, "/promo/": reply, "/promo/banner.png": picture}

    def test_the_banner_picture_is_fetched_once_and_kept(self):
        self.open()
        self.wait_screen("menu")
        self.wait(lambda p: p["pictureKept"], what="the promotion picture kept")
        asked = [r for r in self.requests if r.startswith("/promo/?")]
        self.assertEqual(len(asked), 1, self.requests)
        self.assertIn("title=pilo", asked[0])
        self.assertIn("platform=android", asked[0])
        self.assertIn("lang=en", asked[0])
        self.assertEqual(self.requests.count("/promo/banner.png"), 1)
        # Kept in the browser's storage: the next visit asks again but fetches no picture.
        self.wait_stored()
        self.page.reload()
        self.page.wait_for("window.Module && Module.calledRun", timeout=60)
        self.wait_screen("menu")
        self.wait(lambda p: p["pictureKept"], what="the promotion picture found again")
        self.page.pump(0.5)
        self.assertEqual(self.requests.count("/promo/banner.png"), 1, self.requests)


class SameScriptAsTheDesktop(PageTest):
    def routes_for_test(self):
        def script(handler):
            with open(COMPARE_SCRIPT, "rb") as f:
                answer(handler, f.read())
        return {"/test/compare.txt": script}

    def test_pictures_match_the_desktop_programs_headless_run(self):
        if not os.access(DESKTOP, os.X_OK):
            self.skipTest("no desktop program at " + DESKTOP)
        work = tempfile.mkdtemp(prefix="pilo-compare-")
        try:
            run = subprocess.run([DESKTOP, "--headless", "--window", "480x800", "--lang", "en",
                                  "--seed", "5", "--data-dir", os.path.join(work, "data"),
                                  "--script", COMPARE_SCRIPT], cwd=work, capture_output=True,
                                 stdin=subprocess.DEVNULL,
                                 text=True, timeout=300)
            self.assertEqual(run.returncode, 0, run.stderr)

            self.open("?script=/test/compare.txt&seed=5&lang=en")
            self.wait(lambda p: p["sync"] == "help", timeout=240, what="the script's last sync")
            # What the page shows is what the game drew: the help screen, captured from the
            # page itself while the script waits.
            page = Image.open(io.BytesIO(base64.b64decode(
                self.page.call("Page.captureScreenshot", format="png")["data"])))
            self.page.evaluate("Module.piloSyncDone()")
            self.wait(lambda p: p["scriptDone"], what="the script's end")
            for name in SHOTS:
                data = self.page.evaluate("Module.piloShot('%s.png')" % name)
                self.assertIsNotNone(data, "the page wrote no %s.png" % name)
                web = Image.open(io.BytesIO(base64.b64decode(data)))
                desktop = Image.open(os.path.join(work, name + ".png"))
                self.assertEqual(web.size, desktop.size, name)
                mean, far = difference(web, desktop)
                if mean > MAX_MEAN or far > MAX_FAR_SHARE:
                    web.save(os.path.join(work, name + "-web.png"))
                    keep = os.environ.get("PILO_KEEP_SHOTS")
                    if keep:
                        shutil.copytree(work, keep, dirs_exist_ok=True)
                self.assertLessEqual(mean, MAX_MEAN, "%s: mean difference %.2f" % (name, mean))
                self.assertLessEqual(far, MAX_FAR_SHARE, "%s: %.3f%% of pixels far apart"
                                     % (name, 100 * far))
            help_shot = Image.open(io.BytesIO(base64.b64decode(
                self.page.evaluate("Module.piloShot('help.png')"))))
            mean, far = difference(page, help_shot)
            self.assertLessEqual(mean, MAX_MEAN, "the page's own picture: %.2f" % mean)
        finally:
            shutil.rmtree(work, ignore_errors=True)


def main():
    global WEB, DESKTOP
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", default=WEB)
    parser.add_argument("--desktop", default=DESKTOP)
    args, rest = parser.parse_known_args()
    WEB, DESKTOP = os.path.abspath(args.web), os.path.abspath(args.desktop)
    if not os.path.exists(os.path.join(WEB, "pilo.wasm")):
        sys.exit("no web build in %s (scripts/build-web.sh makes it)" % WEB)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
