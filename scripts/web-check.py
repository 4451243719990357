#!/usr/bin/env python3
"""The web test's checks (scripts/test-web.sh), with python3's standard library.

    web-check.py same-pixels A.png B.png
        Whether two PNG files hold the same pixels (their encoders may
        differ), but for the rounding of alpha blends (see same_pixels).

    web-check.py browser SITE_FOLDER OUT_FOLDER TITLE.png GAME.png
        Serves SITE_FOLDER on 127.0.0.1, opens it in headless Chromium and
        plays the start of a first session as a player would: answers the
        consent prompt with a mouse click, taps Play and the tutorial
        question's No with touches, and photographs each screen into
        OUT_FOLDER. The title and the game are recognised by their likeness
        to the native runner's TITLE.png and GAME.png; then the page is
        reloaded and the consent answer, written before, must still be there.
        Chromium is found on PATH (chromium, chromium-browser) or from
        $FW_CHROMIUM, and driven through its DevTools protocol over a pipe.
"""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# --- PNG ---------------------------------------------------------------------


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def coarse(path, box=None, cells=(9, 16)):
    """Mean colour of each cell of a grid over the picture (or its box)."""
    width, height, rows = read_png(path)
    left, top, right, bottom = box or (0, 0, width, height)
    out = []
    for cy in range(cells[1]):
        for cx in range(cells[0]):
            x0 = left + (right - left) * cx // cells[0]
            x1 = left + (right - left) * (cx + 1) // cells[0]
            y0 = top + (bottom - top) * cy // cells[1]
            y1 = top + (bottom - top) * (cy + 1) // cells[1]
            total, n = [0, 0, 0], 0
            for y in range(y0, y1, 2):
                for x in range(x0, x1, 2):
                    for c in range(3):
                        total[c] += rows[y][x][c]
                    n += 1
            out.append(tuple(t / max(n, 1) for t in total))
    return out


def distance(a, b):
    """Mean colour difference per cell, 0 to 255."""
    return sum(sum(abs(p - q) for p, q in zip(u, v)) / 3 for u, v in zip(a, b)) / len(a)


def colours(path):
    """How many distinct colours a picture has (a blank page has one or two)."""
    _, _, rows = read_png(path)
    return len({p for row in rows[::4] for p in row[::4]})


def same_pixels(a, b):
    """0 when the pictures match. Alpha-blended pixels may differ by up to two
    levels on a few pixels: SDL's x86-64 build blends them with MMX, which
    rounds differently from the plain C blend the WebAssembly build uses;
    anything the game draws differently (another course, another frame, a
    missing sprite) differs by far more."""
    pa, pb = read_png(a), read_png(b)
    if pa[:2] != pb[:2]:
        print(f"{a} is {pa[0]}x{pa[1]}, {b} is {pb[0]}x{pb[1]}", file=sys.stderr)
        return 1
    differing, largest = 0, 0
    for ra, rb in zip(pa[2], pb[2]):
        for p, q in zip(ra, rb):
            if p != q:
                differing += 1
                largest = max(largest, max(abs(x - y) for x, y in zip(p, q)))
    total = pa[0] * pa[1]
    if differing == 0:
        print(f"{os.path.basename(b)}: the same pixels")
        return 0
    print(f"{os.path.basename(b)}: {differing} of {total} pixels differ, by at most {largest} levels")
    return 0 if largest <= 2 and differing <= total // 100 else 1


# --- Chromium over its DevTools pipe -------------------------------------------


class Browser:
    def __init__(self, chromium, width, height):
        self.profile = tempfile.mkdtemp(prefix="fourwalls-chromium-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={self.profile}", "--remote-debugging-pipe",
                f"--window-size={width},{height}", "--force-device-scale-factor=1",
                "--autoplay-policy=no-user-gesture-required", "about:blank"]
        # Chromium will not start as root without it; other users keep the sandbox.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        # Chromium reads the protocol from its descriptor 3 and writes to 4.
        def pipes():
            reads, writes = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(reads, 3)
            os.dup2(writes, 4)

        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, close_fds=False, preexec_fn=pipes,
                                        stdout=self.log, stderr=self.log)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None
        self.events = []

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, url, width, height):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        # The page's viewport exactly (the window's own size includes no frame
        # in every version).
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.2)
        said = [" ".join(str(a.get("value", "")) for a in e["params"].get("args", []))
                for e in self.events if e.get("method") == "Runtime.consoleAPICalled"]
        raise RuntimeError(f"{what} within {timeout} s; the page said:\n  " + "\n  ".join(said[-20:]))

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
            time.sleep(0.1)

    def tap(self, x, y):
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        time.sleep(0.1)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def close(self):
        try:
            self.send("Browser.close", session=False)
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def find_chromium():
    configured = os.environ.get("FW_CHROMIUM")
    if configured:
        return configured
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("no chromium on PATH (install it, or set FW_CHROMIUM to its path)")


def browser(site, out, title_ref, game_ref):
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen([sys.executable, os.path.join(here, "serve-web.py"), site, "0"],
                              stdout=subprocess.PIPE, text=True)
    address = server.stdout.readline().strip()
    # A 9:16 window: the canvas fills it exactly (540 x 960 CSS pixels).
    width, height = 540, 960
    chromium = Browser(find_chromium(), width, height)
    failures = []

    def check(ok, message):
        print(("ok: " if ok else "FAILED: ") + message)
        if not ok:
            failures.append(message)

    # Mean colour difference per grid cell below which a screen is the one
    # the native runner drew (the splash, mostly black like the title, is 8
    # from it; the browser's own title about 1).
    likeness = 4

    def wait_for_screen(path, reference, timeout):
        deadline = time.monotonic() + timeout
        while True:
            chromium.screenshot(path)
            seen = coarse(path, canvas_box())
            if distance(seen, reference) < likeness or time.monotonic() > deadline:
                return seen
            time.sleep(0.5)

    def canvas_box():
        r = chromium.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                              " return [r.left, r.top, r.right, r.bottom]; })()")
        return tuple(int(round(v)) for v in r)

    try:
        title, game = coarse(title_ref), coarse(game_ref)
        chromium.open(address + "index.html?seed=4", width, height)
        chromium.wait_for("window.fwReady === true", 120, "the game did not start")
        left, top, right, bottom = canvas_box()
        cw, ch = right - left, bottom - top
        check(cw > 0 and abs(cw / ch - 9 / 16) < 0.01, f"the canvas is {cw} x {ch} CSS pixels, at 9:16")

        def at(fx, fy_from_bottom):  # a point of the game's layout, in the page
            return left + fx * cw, top + (1 - fy_from_bottom) * ch

        time.sleep(1.5)
        shot = os.path.join(out, "browser-consent.png")
        chromium.screenshot(shot)
        check(colours(shot) > 20, "the first screen is drawn (not blank)")
        check(chromium.evaluate("Module.ccall('fw_stored_integer', 'number', ['string'], ['FirstGDPRPrompt'])") == 0,
              "a fresh browser has no consent answer stored")
        chromium.click(*at(0.3, 0.3))  # the consent prompt's Yes, with the mouse
        time.sleep(1.5)

        # The splash comes first; the title is waited for.
        seen = wait_for_screen(os.path.join(out, "browser-title.png"), title, 20)
        check(distance(seen, title) < likeness and distance(seen, title) < distance(seen, game),
              f"the title screen shows (likeness to the native title {distance(seen, title):.1f}, "
              f"to the native game {distance(seen, game):.1f})")

        chromium.tap(*at(0.5, 0.5))  # Play, with a touch
        time.sleep(0.6)
        chromium.tap(*at(0.7, 0.3))  # the tutorial question's No
        time.sleep(0.8)
        shot = os.path.join(out, "browser-game.png")
        chromium.screenshot(shot)
        seen = coarse(shot, canvas_box())
        check(colours(shot) > 20 and distance(seen, game) < likeness and distance(seen, game) < distance(seen, title),
              f"a tap started a game (likeness to the native game {distance(seen, game):.1f}, "
              f"to the native title {distance(seen, title):.1f})")

        stored = "Module.ccall('fw_stored_integer', 'number', ['string'], ['FirstGDPRPrompt'])"
        answer = chromium.evaluate(stored)
        check(answer == 1, f"the consent answer is stored ({answer})")
        time.sleep(1.0)  # the write to IndexedDB is asynchronous
        chromium.send("Page.reload")
        time.sleep(0.5)
        chromium.wait_for("window.fwReady === true", 120, "the game did not start again after a reload")
        after = chromium.evaluate(stored)
        check(after == answer, f"after a reload the consent answer is still there ({after})")
        seen = wait_for_screen(os.path.join(out, "browser-after-reload.png"), title, 20)
        check(distance(seen, title) < likeness, f"after a reload the title shows, no consent prompt "
                                                f"(likeness to the native title {distance(seen, title):.1f})")
        frame_ms = chromium.evaluate(
            "new Promise(done => { const t = []; const f = now => { t.push(now);"
            " if (t.length < 121) requestAnimationFrame(f); else done((t[120] - t[0]) / 120); };"
            " requestAnimationFrame(f); })")
        print(f"page frame interval: {frame_ms:.2f} ms" if frame_ms else "page frame interval: not measured")
    finally:
        chromium.close()
        server.terminate()
        server.wait()
    return 1 if failures else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "same-pixels":
        return same_pixels(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 6 and sys.argv[1] == "browser":
        return browser(*sys.argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
