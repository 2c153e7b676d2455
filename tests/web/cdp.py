"""A small DevTools-protocol client for Debian's headless Chromium: start it, open a page,
send keys, clicks and touches, evaluate script, read the console, take screenshots."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


def find_chromium():
    """The browser to drive: PILO_CHROMIUM, else chromium (or a Chrome) on PATH."""
    named = os.environ.get("PILO_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome", "google-chrome-stable"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Chromium found (install Debian's chromium, or set PILO_CHROMIUM)")


# Key names of the game's scripts -> what the DevTools protocol needs to type them.
_KEYS = {
    "left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "right": ("ArrowRight", "ArrowRight", 39, ""),
    "up": ("ArrowUp", "ArrowUp", 38, ""),
    "down": ("ArrowDown", "ArrowDown", 40, ""),
    "space": (" ", "Space", 32, " "),
    "return": ("Enter", "Enter", 13, "\r"),
    "escape": ("Escape", "Escape", 27, ""),
    "backspace": ("Backspace", "Backspace", 8, ""),
    "tab": ("Tab", "Tab", 9, ""),
    "shift": ("Shift", "ShiftLeft", 16, ""),
    "f3": ("F3", "F3", 114, ""),
}


def _key_fields(name):
    if name in _KEYS:
        key, code, vk, text = _KEYS[name]
    elif len(name) == 1 and name.isalpha():
        key, code, vk, text = name, "Key" + name.upper(), ord(name.upper()), name
    elif len(name) == 1 and name.isdigit():
        key, code, vk, text = name, "Digit" + name, ord(name), name
    else:
        raise ValueError("no key named " + name)
    return {"key": key, "code": code, "windowsVirtualKeyCode": vk,
            "nativeVirtualKeyCode": vk, "text": text, "unmodifiedText": text}


class CdpError(RuntimeError):
    pass


class Page:
    """One page target, driven over its own DevTools socket."""

    def __init__(self, ws_url):
        self._ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self._next_id = 0
        self._lock = threading.Lock()
        self.events = []
        self.console = []  # (level, text) of console calls, exceptions and log entries
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")

    def close(self):
        try:
            self._ws.close()
        except Exception:
            pass

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], entry.get("text", "") + " " + entry.get("url", "")))
        self.events.append(message)

    def call(self, method, **params):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            self._ws.send(json.dumps({"id": ident, "method": method, "params": params}))
            while True:
                message = json.loads(self._ws.recv())
                if message.get("id") == ident:
                    if "error" in message:
                        raise CdpError("%s: %s" % (method, message["error"]))
                    return message.get("result", {})
                self._note(message)

    def pump(self, seconds=0.0):
        """Reads the events that came meanwhile (console lines among them)."""
        end = time.monotonic() + seconds
        while True:
            self._ws.settimeout(max(0.01, end - time.monotonic()))
            try:
                with self._lock:
                    self._note(json.loads(self._ws.recv()))
            except websocket.WebSocketTimeoutException:
                if time.monotonic() >= end:
                    break
            finally:
                self._ws.settimeout(60)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise CdpError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def wait_for(self, expression, timeout=30.0, what=None):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        end = time.monotonic() + timeout
        value = None
        while time.monotonic() < end:
            try:
                value = self.evaluate(expression)
            except CdpError:
                value = None
            if value:
                return value
            self.pump(0.05)
        raise TimeoutError("waited %.0f s for %s (last: %r)" % (timeout, what or expression, value))

    def key(self, name, down=None):
        """Presses and releases a key (or only presses or releases it)."""
        fields = _key_fields(name)
        if down in (None, True):
            self.call("Input.dispatchKeyEvent", type="keyDown" if fields["text"] else "rawKeyDown",
                      **fields)
        if down in (None, False):
            up = dict(fields)
            up.pop("text")
            up.pop("unmodifiedText")
            self.call("Input.dispatchKeyEvent", type="keyUp", **up)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def tap(self, x, y):
        self.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": x, "y": y, "id": 1}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))


class Browser:
    """Headless Chromium with a fresh profile; the network stays closed to it."""

    def __init__(self, width=480, height=800, scale=1.0, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="pilo-chromium-")
        args = [find_chromium(), "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--disable-quic",
                "--no-default-browser-check", "--disable-features=Translate,MediaRouter",
                "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
                "--window-size=%d,%d" % (width, height),
                "--force-device-scale-factor=%g" % scale]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root without it
        args += list(extra_args) + ["about:blank"]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.port = self._wait_for_port()
        self.width, self.height, self.scale = width, height, scale

    def _wait_for_port(self):
        path = os.path.join(self.profile, "DevToolsActivePort")
        end = time.monotonic() + 30
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise RuntimeError("Chromium exited at start (status %d)" % self.process.returncode)
            try:
                with open(path) as f:
                    return int(f.readline())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise RuntimeError("Chromium gave no DevTools port")

    def _json(self, path, method="GET"):
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), method=method)
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read())

    def new_page(self):
        target = self._json("/json/new?about:blank", method="PUT")
        page = Page(target["webSocketDebuggerUrl"])
        page.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                  deviceScaleFactor=self.scale, mobile=False)
        return page

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
