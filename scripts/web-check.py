#!/usr/bin/env python3
"""The web test's checks (scripts/test-web.sh), with python3's standard library.

    web-check.py same-pixels A.png B.png
        Whether two PNG files hold exactly the same pixels (their encoders
        may differ).

    web-check.py browser SITE_FOLDER OUT_FOLDER TITLE.png GAME.png GAMEOVER.png HDTITLE.png
        Serves SITE_FOLDER on 127.0.0.1, opens it in headless Chromium and
        plays the start of a first session as a player would: times the
        first picture and adds up what was fetched before it (within the
        budget, the engine compressed); opens the privacy page from the
        consent prompt (a new tab) and answers it with mouse clicks, taps
        Play and the tutorial question's No with touches, lets the game end,
        restarts, hides the page (the game must stop and the store be
        written) and shows it again, and reloads the page in the middle of
        the second game; the consent answer and the game over's totals must
        still be there. Sound must wait for the first gesture and start with
        it. Then Chromium's installability check must find no error; the
        browser is killed and started again on its profile (the progress
        must be there); the server is stopped and a new visit must reach a
        game from the service worker's cache. Last, a first visit on a
        screen of device scale factor 2 must take the phone-hd package and
        give the canvas a pixel per device pixel. Each screen is
        photographed into OUT_FOLDER and recognised by its likeness to the
        native runner's TITLE.png, GAME.png, GAMEOVER.png and HDTITLE.png
        (the title on phone-hd); a game of another seed by being neither
        the title nor the game over and by moving. Prints Chromium's frame
        timing for phone and phone-hd.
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
    """0 when the two pictures hold exactly the same pixels; otherwise says
    how many differ and by how much."""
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
    if differing == 0:
        print(f"{os.path.basename(b)}: the same pixels")
        return 0
    print(f"{os.path.basename(b)}: {differing} of {pa[0] * pa[1]} pixels differ, by at most {largest} levels",
          file=sys.stderr)
    return 1


# --- Chromium over its DevTools pipe -------------------------------------------


class Browser:
    def __init__(self, chromium, width, height, profile=None):
        """A new Chromium on a new empty profile, or on `profile` (a folder an
        earlier one used), which it then leaves in place when it closes."""
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="fourwalls-chromium-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={self.profile}", "--remote-debugging-pipe",
                f"--window-size={width},{height}", "about:blank"]
        # Chromium will not start as root without it; other users keep the sandbox.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        # Chromium reads the protocol from its descriptor 3 and writes to 4.
        def pipes():
            reads, writes = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(reads, 3)
            os.dup2(writes, 4)

        self.log = open(os.path.join(self.profile, "chromium.log"), "ab")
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

    def open(self, url, width, height, scale=1):
        """A new tab at `url`, its viewport `width` x `height` CSS pixels at
        `scale` device pixels each; later commands go to it."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.target = target
        # The page's viewport exactly (the window's own size includes no frame
        # in every version).
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Performance.enable")
        self.send("Page.navigate", {"url": url})

    def pages(self):
        """Every open tab: {target id: address}."""
        infos = self.send("Target.getTargets", session=False)["targetInfos"]
        return {t["targetId"]: t["url"] for t in infos if t["type"] == "page"}

    def frame_times(self, frames):
        """Over the next `frames` frames: the mean interval between them and
        Chromium's own time spent in the page's tasks and scripts per frame,
        in milliseconds."""
        def metrics():
            return {m["name"]: m["value"] for m in self.send("Performance.getMetrics")["metrics"]}
        before = metrics()
        interval = self.evaluate(
            "new Promise(done => { const t = []; const f = now => { t.push(now);"
            f" if (t.length <= {frames}) requestAnimationFrame(f); else done((t[{frames}] - t[0]) / {frames}); }};"
            " requestAnimationFrame(f); })")
        after = metrics()
        per_frame = {k: 1000 * (after[k] - before[k]) / frames for k in ("TaskDuration", "ScriptDuration")}
        return interval, per_frame["TaskDuration"], per_frame["ScriptDuration"]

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
        # A mouse moves to where it clicks: SDL's browser backend gives a
        # button the position of the last motion, not its own.
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        time.sleep(0.05)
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
        self.release()

    def kill(self):
        """Ends Chromium at once, as a phone ends a browser it needs the
        memory of: no page hears of it."""
        self.process.kill()
        self.process.wait()
        self.release()

    def release(self):
        os.close(self.to_child)
        os.close(self.from_child)
        self.log.close()
        if self.own_profile:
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


# What a screen may fetch before its first picture, compressed as served.
BUDGET_BYTES = 3_000_000
# The goal for the first picture after the navigation starts, from this
# machine's server.
FIRST_PICTURE_MS = 500


def browser(site, out, title_ref, game_ref, over_ref, hd_title_ref):
    here = os.path.dirname(os.path.abspath(__file__))

    def serve():
        process = subprocess.Popen([sys.executable, os.path.join(here, "serve-web.py"), site, "0"],
                                   stdout=subprocess.PIPE, text=True)
        return process, process.stdout.readline().strip()

    server, address = serve()
    # A 9:16 window: the canvas fills it exactly (540 x 960 CSS pixels).
    width, height = 540, 960
    chromium_path = find_chromium()
    # The first browser's profile outlives it: a killed browser comes back to it.
    kept_profile = tempfile.mkdtemp(prefix="fourwalls-chromium-kept-")
    chromium = Browser(chromium_path, width, height, profile=kept_profile)
    failures = []
    timings = []

    def check(ok, message):
        print(("ok: " if ok else "FAILED: ") + message)
        if not ok:
            failures.append(message)

    # Mean colour difference per grid cell below which a screen is the one
    # the native runner drew (the splash, mostly black like the title, is 8
    # from it; the browser's own title about 1).
    likeness = 4

    def canvas_box(scale=1):
        r = chromium.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                              " return [r.left, r.top, r.right, r.bottom]; })()")
        return tuple(int(round(v * scale)) for v in r)

    def wait_for_screen(path, reference, timeout, scale=1):
        deadline = time.monotonic() + timeout
        while True:
            chromium.screenshot(path)
            seen = coarse(path, canvas_box(scale))
            if distance(seen, reference) < likeness or time.monotonic() > deadline:
                return seen
            time.sleep(0.5)

    def stored(key):
        return chromium.evaluate(f"Module.ccall('fw_stored_integer', 'number', ['string'], ['{key}'])")

    def moving(name, pause=0.3):
        """How many pixels of the page change in `pause` seconds."""
        shot, later = (os.path.join(out, f"{name}{n}.png") for n in ("", "-later"))
        chromium.screenshot(shot)
        time.sleep(pause)
        chromium.screenshot(later)
        return shot, sum(p != q for u, v in zip(read_png(shot)[2], read_png(later)[2]) for p, q in zip(u, v))

    def first_picture(screen):
        """The first picture's time and what came before it over the network
        (the page's own resource timing: bodies as sent, compressed)."""
        chromium.wait_for("typeof window.fwFirstPicture === 'number'", 120, f"no first picture on {screen}")
        fetched = chromium.evaluate(
            "(() => { const t = window.fwFirstPicture; const nav = performance.getEntriesByType('navigation')[0];"
            " const all = [nav, ...performance.getEntriesByType('resource')].filter(e => e.responseEnd <= t);"
            " return { t: t, files: all.map(e => [e.name.replace(/^.*\\//, ''), e.encodedBodySize,"
            " e.decodedBodySize, e.responseEnd]) }; })()")
        total = sum(f[1] for f in fetched["files"])
        files_in = max(f[3] for f in fetched["files"])
        listing = ", ".join(f"{name or 'index.html'} {sent / 1e6:.3f} MB" for name, sent, _, _ in fetched["files"])
        steps = chromium.evaluate("window.fwTimes")
        # Reported, not checked: on a machine busy with other work the time
        # says more about the machine than about the page.
        print(f"{screen}: the first picture at {fetched['t']:.0f} ms, the goal {FIRST_PICTURE_MS} ms (every file "
              f"in at {files_in:.0f} ms, the engine compiled and the package in place at {steps.get('engine', 0):.0f}, "
              f"the progress read at {steps.get('progress', 0):.0f}, the game started at "
              f"{steps.get('started', 0):.0f})")
        check(fetched["t"] > 0 and steps.get("started", 0) > 0, f"{screen}: the first picture is timed")
        check(total <= BUDGET_BYTES, f"{screen}: {total / 1e6:.2f} MB fetched before the first picture, "
                                     f"within {BUDGET_BYTES / 1e6:.0f} MB ({listing})")
        engine = [f for f in fetched["files"] if f[0] == "index.wasm"]
        check(bool(engine) and engine[0][1] < engine[0][2] * 0.6,
              f"{screen}: the engine comes compressed ({engine[0][1] if engine else 0} bytes sent for "
              f"{engine[0][2] if engine else 0})")

    audio_state = "(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'absent')"
    cached = ("caches.keys().then(keys => Promise.all(keys.map(k => caches.open(k).then(c => c.keys()))))"
              ".then(lists => lists.flat().map(r => new URL(r.url).pathname.replace(/^.*\\//, '')))")

    try:
        title, game, over = coarse(title_ref), coarse(game_ref), coarse(over_ref)
        hd_title = coarse(hd_title_ref)
        chromium.open(address + "index.html?seed=4", width, height)
        game_page = chromium.target
        chromium.wait_for("window.fwReady === true", 120, "the game did not start")
        first_picture("phone")
        left, top, right, bottom = canvas_box()
        cw, ch = right - left, bottom - top
        check(cw > 0 and abs(cw / ch - 9 / 16) < 0.01, f"the canvas is {cw} x {ch} CSS pixels, at 9:16")

        def at(fx, fy_from_bottom):  # a point of the game's layout, in the page
            return left + fx * cw, top + (1 - fy_from_bottom) * ch

        # Browsers start sound only after a gesture; the game's audio waits.
        state = chromium.evaluate(audio_state)
        check(state == "suspended", f"before the first touch the sound waits (its audio context: {state})")

        time.sleep(1.5)
        shot = os.path.join(out, "browser-consent.png")
        chromium.screenshot(shot)
        check(colours(shot) > 20, "the first screen is drawn (not blank)")
        check(stored("FirstGDPRPrompt") == 0, "a fresh browser has no consent answer stored")

        # The consent prompt's privacy button, the page's first gesture.
        before = chromium.pages()
        chromium.click(*at(0.5, 0.5 - 1 / 3))
        opened = {}
        deadline = time.monotonic() + 10
        while not opened and time.monotonic() < deadline:
            time.sleep(0.2)
            opened = {t: u for t, u in chromium.pages().items()
                      if t not in before and u.startswith(address) and u.endswith("/privacy.html")}
        page_now = chromium.evaluate("location.pathname")
        check(len(opened) == 1 and page_now.endswith("/index.html"),
              f"the privacy button opens {address}privacy.html in a new tab, the game stays "
              f"(new tabs: {sorted(opened.values()) or 'none'}; the game's tab shows {page_now})")
        for target in opened:
            chromium.send("Target.closeTarget", {"targetId": target}, session=False)
        chromium.send("Page.bringToFront")
        chromium.wait_for(f"{audio_state} === 'running'", 10, "the sound did not start after the first click")
        check(True, "after the first click the sound runs")

        chromium.click(*at(0.3, 0.3))  # the consent prompt's Yes, with the mouse
        time.sleep(0.8)
        chromium.click(*at(0.7, 0.3))  # the colour-assist question that follows: No
        time.sleep(1.0)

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
        answer = stored("FirstGDPRPrompt")
        check(answer == 1, f"the consent answer is stored ({answer})")

        # Left alone, the ball soon meets a wall of another colour. The game
        # over's bookkeeping is committed; once the page says it reached the
        # browser's storage, the next game starts and the page is reloaded in
        # the middle of it.
        chromium.wait_for(f"Module.ccall('fw_stored_integer', 'number', ['string'], ['AmountOfGameOvers']) >= 1",
                          90, "no game over")
        chromium.wait_for("!Module.fwSyncPending()", 20, "the game over's commit did not reach the browser's storage")
        banked = {k: stored(k) for k in ("AmountOfGameOvers", "TotalScore", "TopNormalScore")}
        time.sleep(1.0)
        chromium.tap(*at(0.5, 0.5))  # closes the interstitial, if one shows
        shot = os.path.join(out, "browser-game-over.png")
        seen = wait_for_screen(shot, over, 10)
        check(distance(seen, over) < likeness, f"the game-over screen shows (likeness to the native one "
                                               f"{distance(seen, over):.1f})")
        chromium.tap(*at(0.5, 1 - 763 / 1280))  # Restart
        time.sleep(1.0)
        timings.append(("phone", chromium.frame_times(120)))
        # Another seed's game: its walls and ball are elsewhere, so it is
        # known by what it is not (the game over, the title) and by moving.
        shot, moved = moving("browser-second-game")
        seen = coarse(shot, canvas_box())
        check(colours(shot) > 20 and distance(seen, over) > likeness and distance(seen, title) > likeness
              and moved > 50,
              f"Restart started another game (unlike the game over {distance(seen, over):.1f} and the title "
              f"{distance(seen, title):.1f}; {moved} pixels changed in 0.3 s)")

        # Out of sight (another tab, the home screen) the game stops where it
        # is and the store is written; shown again, it goes on. The page hears
        # it as a browser tells it: its visibility and the change event.
        def visibility(state):
            chromium.evaluate("(() => { Object.defineProperty(document, 'visibilityState',"
                              f" {{ value: '{state}', configurable: true }});"
                              " document.dispatchEvent(new Event('visibilitychange')); })()")
        visibility("hidden")
        _, still = moving("browser-hidden", 0.5)
        running = chromium.evaluate("Module.ccall('fw_running', 'number', [], [])")
        chromium.wait_for("!Module.fwSyncPending()", 10, "the store was not written when the page hid")
        check(running == 0 and still == 0, f"a hidden page pauses the game ({still} pixels changed in 0.5 s; "
                                           f"frames running: {running}) and writes the store")
        # Shown again, the game waits under the pause dialog, as after any
        # trip to the background; its play arrow goes on.
        visibility("visible")
        time.sleep(0.5)
        chromium.tap(*at(0.917, 0.05))  # the pause dialog's play arrow, bottom right
        time.sleep(0.5)
        _, moved = moving("browser-shown")
        running = chromium.evaluate("Module.ccall('fw_running', 'number', [], [])")
        check(running == 1 and moved > 50, f"shown again and resumed, the game goes on ({moved} pixels changed in 0.3 s)")

        chromium.send("Page.reload")
        time.sleep(0.5)
        chromium.wait_for("window.fwReady === true", 120, "the game did not start again after a reload")
        after = {k: stored(k) for k in banked}
        check(after == banked and banked["AmountOfGameOvers"] >= 1,
              f"after a reload in the middle of a game, the game over before it is still banked "
              f"(before: {banked}; after: {after})")
        check(stored("FirstGDPRPrompt") == answer, "after a reload the consent answer is still there")
        seen = wait_for_screen(os.path.join(out, "browser-after-reload.png"), title, 20)
        check(distance(seen, title) < likeness, f"after a reload the title shows, no consent prompt "
                                                f"(likeness to the native title {distance(seen, title):.1f})")

        # The backgrounds are not in the package: on the unlock screen the
        # next one is fetched while its button shows, each picked one shows,
        # and after the last the cycle comes back to none.
        chromium.tap(*at(0.5, 340 / 1280))  # Unlockables
        time.sleep(1.0)
        looks = []
        for picked in range(1, 6):
            chromium.tap(*at(0.5, (640 - 2.75 * 125) / 1280))  # the background button
            time.sleep(1.5)
            shot = os.path.join(out, f"browser-background-{picked}.png")
            chromium.screenshot(shot)
            looks.append(coarse(shot, canvas_box()))
        fetched = chromium.evaluate("performance.getEntriesByType('resource').map(e => e.name)"
                                    ".filter(n => n.includes('/later/')).map(n => n.replace(/^.*\//, ''))")
        in_place = chromium.evaluate("['bg4.png', 'bg5.png', 'bg6.png'].every(n => FS.analyzePath('/assets/' + n).exists)")
        apart = min(distance(a, b) for i, a in enumerate(looks) for b in looks[i + 1:])
        check(sorted(set(fetched)) == ["bg4.png", "bg5.png", "bg6.png"] and in_place and apart > 0.5
              and stored("BackgroundSelected") == 0,
              f"the picked backgrounds are fetched as the unlock screen comes to them ({sorted(set(fetched))}), "
              f"each shows (the five screens differ by {apart:.1f} at least) and the cycle ends at none")

        # Installable: Chromium's own check finds nothing missing, once the
        # service worker has taken the page's engine and package.
        chromium.wait_for(f"{cached}.then(names => names.includes('phone.data') && names.includes('index.wasm'))",
                          30, "the service worker did not keep the engine and the package")
        errors = chromium.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        check(not errors, f"Chromium finds the page installable (its errors: {errors or 'none'})")
        manifest = chromium.send("Page.getAppManifest")
        check(not manifest.get("errors") and "fullscreen" in manifest.get("data", ""),
              f"the manifest reads without errors ({manifest.get('errors') or 'none'})")

        # The browser is killed (no page hears of it) and started again on
        # the same profile: the progress is there.
        chromium.kill()
        chromium = Browser(chromium_path, width, height, profile=kept_profile)
        chromium.open(address + "index.html?seed=4", width, height)
        chromium.wait_for("window.fwReady === true", 120, "the game did not start after the browser was killed")
        after = {k: stored(k) for k in banked}
        check(after == banked and stored("FirstGDPRPrompt") == answer,
              f"after the browser was killed, the progress is still there (before: {banked}; after: {after})")

        # A visit with the network gone: the server is stopped and the game
        # comes from the service worker's cache, as far as a game.
        server.terminate()
        server.wait()
        chromium.send("Target.closeTarget", {"targetId": chromium.target}, session=False)
        chromium.open(address + "index.html?seed=7", width, height)
        chromium.wait_for("window.fwReady === true", 60, "the game did not start with the network off")
        seen = wait_for_screen(os.path.join(out, "browser-offline-title.png"), title, 20)
        check(distance(seen, title) < likeness, f"with the network off the title shows "
                                                f"(likeness to the native title {distance(seen, title):.1f})")
        chromium.tap(*at(0.5, 0.5))  # Play
        time.sleep(1.5)
        shot, moved = moving("browser-offline-game")
        seen = coarse(shot, canvas_box())
        check(colours(shot) > 20 and distance(seen, title) > likeness and moved > 50,
              f"with the network off a game starts and plays (unlike the title {distance(seen, title):.1f}; "
              f"{moved} pixels changed in 0.3 s)")
        chromium.close()
        server, address = serve()

        # A high-density screen (two device pixels per CSS pixel), a first
        # visit: the page takes the sharper profile and its package, and the
        # canvas holds a pixel for every device pixel it covers.
        chromium = Browser(chromium_path, width, height)
        chromium.open(address + "index.html?seed=4", width, height, scale=2)
        chromium.wait_for("window.fwReady === true", 120, "the game did not start on a high-density screen")
        first_picture("phone-hd")
        backing = chromium.evaluate("(() => { const c = document.getElementById('canvas');"
                                    " const r = c.getBoundingClientRect();"
                                    " return [c.width, c.height, r.width * devicePixelRatio,"
                                    " r.height * devicePixelRatio]; })()")
        check(backing[0] >= round(backing[2]) and backing[1] >= round(backing[3]) and backing[0] == 1080,
              f"on a screen of device scale factor 2 the canvas holds {backing[0]} x {backing[1]} pixels "
              f"for {backing[2]:.0f} x {backing[3]:.0f} device pixels")
        time.sleep(1.5)
        chromium.click(*at(0.3, 0.3))  # the consent prompt's Yes
        time.sleep(0.8)
        chromium.click(*at(0.7, 0.3))  # the colour-assist question's No
        seen = wait_for_screen(os.path.join(out, "browser-hd-title.png"), hd_title, 20, scale=2)
        check(distance(seen, hd_title) < likeness, f"the title shows at device scale factor 2 "
                                                   f"(likeness to the native phone-hd title "
                                                   f"{distance(seen, hd_title):.1f})")
        left, top, right, bottom = canvas_box()
        cw, ch = right - left, bottom - top
        chromium.tap(*at(0.5, 0.5))  # Play
        time.sleep(1.0)
        timings.append(("phone-hd", chromium.frame_times(120)))
        for profile, (interval, task, script) in timings:
            print(f"frame time in Chromium, {profile}: {interval:.2f} ms between frames; "
                  f"per frame {task:.2f} ms in the page's tasks, {script:.2f} ms of it in scripts")
    finally:
        if chromium.process.poll() is None:
            chromium.close()
        shutil.rmtree(kept_profile, ignore_errors=True)
        if server.poll() is None:
            server.terminate()
            server.wait()
    return 1 if failures else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "same-pixels":
        return same_pixels(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 8 and sys.argv[1] == "browser":
        return browser(*sys.argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
