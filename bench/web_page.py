#!/usr/bin/env python3
"""The page's figures in headless Chromium (bench/web.sh prints them with the sizes):

web_first_frame_ms         navigation start to the first frame drawn, median of 7 loads
web_engine_first_frame_ms  the engine's start (the files are in) to that frame, median
web_still_frames_drawn     frames drawn over 5 s on the options screen once it is in: 0,
                           a still screen draws nothing and the frame loop rests
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402
import serve  # noqa: E402

LOADS = 7


def probe(page):
    return page.evaluate("window.Module && Module.calledRun ? Module.piloProbe() : null")


def wait(page, condition, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        p = probe(page)
        if p and condition(p):
            return p
        page.pump(0.02)
    raise TimeoutError("the page did not get there")


def main():
    web = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
    server = serve.Server(web)
    browser = cdp.Browser(width=480, height=800)
    try:
        page = browser.new_page()
        first, engine = [], []
        for _ in range(LOADS):
            page.navigate(server.url("/index.html"))
            mark = page.wait_for(
                "(performance.getEntriesByName('pilo-first-frame')[0] || {}).startTime",
                timeout=60)
            first.append(mark)
            engine.append(page.evaluate("Module.piloFirstFrameMs"))
        print("web_first_frame_ms: %.1f ms" % statistics.median(first))
        print("web_engine_first_frame_ms: %.1f ms" % statistics.median(engine))

        wait(page, lambda p: p["screen"] == "menu" and not p["transition"])
        for _ in range(3):
            page.key("down")
        page.key("return")
        wait(page, lambda p: p["screen"] == "options" and not p["transition"])
        wait(page, lambda p: not p["looping"], timeout=10)
        before = probe(page)["framesDrawn"]
        page.pump(5.0)
        print("web_still_frames_drawn: %d frames" % (probe(page)["framesDrawn"] - before))
        page.close()
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
