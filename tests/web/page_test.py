#!/usr/bin/env python3
"""The page in Debian's headless chromium, served on 127.0.0.1, against the native program.

  1. the page loads with no console error and its canvas shows the main menu (the picture the
     page takes of its canvas at the first frame: the title's gold, the buttons' blue, the
     panel's frame), the time to that first frame measured; its sound, held by the browser
     until a gesture, starts on the first touch or key and not before;
  2. a scripted single game (the script in the address) runs to its end and its summary equals
     the native headless program's for the same seed and script;
  3. after a reload, the store read back from IndexedDB holds the records that game wrote;
  4. the LAN battle's button shows the notice that it needs the desktop;
  5. a touch held on the hold button holds the block;
  6. the battle against the computer at every level and the demonstration play the native
     program's games; a hidden page pauses the game; the page starts offline after a visit;
  7. on phones and tablets (their CSS sizes, pixel ratios 1 to 3 and touch screens), upright and
     on their side: the canvas at the device's pixels and painted whole, the menu tapped through
     to a single game, its pause panel and a battle against the computer, with nothing covered
     and every touch target a finger wide (from the game's own layout, checked here), and the
     battle turned the other way; offline, the no-network notice with its text inside its panel
     in each language; under the pause panel a frame shows on the canvas only what changed;
  8. a native host serves the page and its WebSocket link: a phone-sized page joins it by taps
     from its menu, and by the address option, and plays at level 5 until both devices stop at
     one time, with both devices' boards alike.
Prints the figures (download size, time to the first frame, frame cost, and at a phone's pixels
the main thread's share, presents a second and how much of the canvas each shows) at the end.

Usage: page_test.py SITE_FOLDER NATIVE_TESSILO   (TESSILO_KEEP_WEB_TEST=1 keeps the pictures)
"""
import base64
import gzip
import json
import os
import pathlib
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
# The browser's window: its page (the canvas) comes out 540 x 720, the desktop window's shape.
WIDTH, HEIGHT = 540, 863
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def read_png(data):
    """Width, height and rows of RGBA pixels of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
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


class DevTools:
    """Chromium's DevTools protocol over its pipes (messages of JSON ended by a NUL), attached
    to the page's tab."""

    def __init__(self, to_browser, from_browser):
        self.to_browser, self.from_browser = to_browser, from_browser
        self.next_id, self.pending, self.session = 0, b"", None
        deadline = time.monotonic() + 30
        while self.session is None and time.monotonic() < deadline:
            tabs = [t for t in self.send("Target.getTargets")["targetInfos"] if t["type"] == "page"]
            if tabs:
                self.session = self.send("Target.attachToTarget", targetId=tabs[0]["targetId"],
                                         flatten=True)["sessionId"]
            else:
                time.sleep(0.2)
        assert self.session, "no tab to attach to"

    def send(self, method, **params):
        """Sends a command (to the tab once attached) and answers its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session:
            message["sessionId"] = self.session
        self.to_browser.write(json.dumps(message).encode() + b"\0")
        self.to_browser.flush()
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser.fileno(), 1 << 16)
                assert chunk, "chromium closed its DevTools pipe"
                self.pending += chunk
            line, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(line)
            if answer.get("id") == self.next_id:
                assert "error" not in answer, answer["error"]
                return answer["result"]

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited if a promise)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        assert "exceptionDetails" not in result, result["exceptionDetails"]
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        """Waits until the expression is true in the page; answers whether it came true."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.2)
        return False


class Page:
    """The test's server and one chromium profile, so that a reload keeps the page's storage."""

    def __init__(self, site, work, address=None):
        """With `address`, the page as another server serves it (a host of the battle), which
        takes no reports."""
        work.mkdir(parents=True, exist_ok=True)
        self.site = site
        self.work = work
        self.reports = work / "reports.jsonl"
        self.profile = work / "profile"
        self.server = None
        if address:
            self.address = address
            return
        self.server = subprocess.Popen(
            [sys.executable, str(ROOT / "scripts" / "web-server.py"), str(site), "--reports",
             str(self.reports), "--offline", str(work / "offline")], stdout=subprocess.PIPE,
            text=True)
        self.address = self.server.stdout.readline().strip()
        assert self.address.startswith("http://127.0.0.1:"), self.address

    def close(self):
        if self.server:
            self.server.terminate()
            self.server.wait(10)

    def url(self, query):
        return self.address + "index.html?" + ("report&" if self.server else "") + query

    def browser(self, query, flags=(), pipe=False, blank=False):
        """Starts chromium on the page with `query` (with `blank`, on an empty page); with
        `pipe`, its DevTools protocol on the pipes of fds 3 (to it) and 4 (from it): no port of
        its own. (Python's own pipes are closed at exec; only the two copied to 3 and 4 are
        inherited.)"""
        url = "about:blank" if blank else self.url(query)
        command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                   f"--user-data-dir={self.profile}", f"--window-size={WIDTH},{HEIGHT}",
                   "--touch-events=enabled", "--autoplay-policy=user-gesture-required",
                   # Nothing but the page's server: no updates, reports or look-ups of chromium's own.
                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-domain-reliability", "--disable-client-side-phishing-detection",
                   "--no-first-run", "--no-default-browser-check", "--no-pings",
                   "--disable-features=MediaRouter,OptimizationHints,Translate", *flags]
        if not pipe:
            return subprocess.Popen(command + [url], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL), None
        to_browser, from_browser = os.pipe(), os.pipe()

        def pipes():
            os.dup2(to_browser[0], 3)
            os.dup2(from_browser[1], 4)
            # A pipe that already was fd 3 keeps its close-on-exec flag through dup2.
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)
        browser = subprocess.Popen(command + ["--remote-debugging-pipe", url],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   close_fds=False, preexec_fn=pipes)
        os.close(to_browser[0])
        os.close(from_browser[1])
        try:
            return browser, DevTools(os.fdopen(to_browser[1], "wb"), os.fdopen(from_browser[0], "rb"))
        except BaseException:
            browser.kill()
            browser.wait()
            raise

    def load(self, query, until, timeout=120, also=(), flags=()):
        """Opens the page with `query` and waits for the report `until` (and those of `also`,
        a few seconds more); answers the reports."""
        self.reports.write_text("")
        browser, _ = self.browser(query, flags)
        found = []
        deadline = time.monotonic() + timeout
        try:
            while time.monotonic() < deadline:
                found = [json.loads(line) for line in self.reports.read_text().splitlines()]
                if any(r["what"] == until for r in found):
                    if all(any(r["what"] == a for r in found) for a in also):
                        break
                    deadline = min(deadline, time.monotonic() + 5)
                time.sleep(0.2)
        finally:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
                browser.wait()
        return found


def first(reports, what):
    return next((r["body"] for r in reports if r["what"] == what), None)


def problems_of(reports):
    return [r["body"]["text"] for r in reports if r["what"] == "problem"]


def picture_of(body):
    return read_png(base64.b64decode(body["picture"].split(",", 1)[1]))


def share(rows, test):
    pixels = [p for row in rows for p in row]
    return sum(1 for p in pixels if test(p)) / len(pixels)


def native_picture(native, work, script_lines, width, height, extra=(), env_extra=None):
    """The desktop program's last frame for the same script, its window at the canvas's size,
    under an Xvfb of the test's own (software renderer, as the page draws)."""
    script = work / "native.script"
    script.write_text("\n".join(script_lines) + "\n")
    shot = work / "native.png"
    env = dict(os.environ, TESSILO_RENDERER="software", TESSILO_NO_BROWSER="1",
               TESSILO_ASSETS=str(ROOT / "assets"), **(env_extra or {}))
    (work / "native.sqlite").unlink(missing_ok=True)
    subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {width}x{height}x24", str(native), "--prefs",
                    str(work / "native.sqlite"), "--script", str(script), "--screenshot",
                    str(shot), *extra], env=env, capture_output=True, timeout=120, check=False)
    return read_png(shot.read_bytes()) if shot.exists() else None


def differing(a, b, tolerance=24, rows=None):
    """The share of pixels of two pictures of one size whose colours differ by more than
    `tolerance` in any channel (in the rows of the range `rows`, else all)."""
    rows = rows or range(len(a[2]))
    rows_a, rows_b = [a[2][y] for y in rows], [b[2][y] for y in rows]
    count = total = 0
    for row_a, row_b in zip(rows_a, rows_b):
        for p, q in zip(row_a, row_b):
            total += 1
            if max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) > tolerance:
                count += 1
    return count / max(total, 1)


def script_game():
    """A single game: moves, turns and drops, a clear, then rows up to the top: a top-out."""
    lines = ["30 key Left", "34 key Left", "38 key Up", "42 key Space", "70 key Right",
             "74 key Up", "78 key Up", "82 key Space", "110 test-fill 0 ##########",
             "111 key Space"]
    lines += [f"150 test-fill {row} #########." for row in range(20)]
    lines += ["151 key Space", "600 quit"]
    return "\n".join(lines) + "\n"


# --- phones and tablets: the page as their browsers show it ---

# CSS pixels and device pixel ratios of phones and tablets sold today, each upright and on its
# side: the page is drawn at the device's pixels, its menu driven by taps alone.
DEVICES = [("phone", 390, 844, 3), ("phone at ratio 1", 390, 844, 1), ("small phone", 360, 640, 2),
           ("tablet", 820, 1180, 2), ("tablet at ratio 1", 768, 1024, 1)]
FINGER = 44  # CSS pixels

# In the page: the share of black pixels in each quarter of the canvas and of the menu's title
# gold and button blue in the whole, read back from the canvas at its own pixels (every third
# pixel of every third row, which is plenty for a blank quarter).
CANVAS_SHARES = """(() => {
  const c = document.getElementById('canvas');
  const d = (Module.tessiloCanvas ? Module.tessiloCanvas.context : c.getContext('2d'))
      .getImageData(0, 0, c.width, c.height).data;
  const black = [0, 0, 0, 0], all = [0, 0, 0, 0]; let gold = 0, blue = 0, n = 0;
  for (let y = 0; y < c.height; y += 3) for (let x = 0; x < c.width; x += 3) {
    const i = 4 * (y * c.width + x), r = d[i], g = d[i + 1], b = d[i + 2];
    const q = (y < c.height / 2 ? 0 : 2) + (x < c.width / 2 ? 0 : 1);
    all[q]++; if (r < 4 && g < 4 && b < 4) black[q]++;
    if (r > 200 && g > 150 && g < 230 && b < 120) gold++;
    if (b > 150 && r < 120 && g > 60 && g < 140) blue++;
    n++;
  }
  return {black: black.map((v, q) => v / all[q]), gold: gold / n, blue: blue / n,
          width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight],
          ratio: devicePixelRatio};
})()"""

# In the page: the full-screen button's box in the canvas's pixels, or null while it is hidden.
FULLSCREEN_BOX = """(() => {
  const b = document.getElementById('fullscreen'), c = document.getElementById('canvas');
  if (!b || getComputedStyle(b).display === 'none') return null;
  const r = b.getBoundingClientRect(), k = c.getBoundingClientRect(), s = c.width / k.width;
  return {box: [(r.left - k.left) * s, (r.top - k.top) * s, (r.right - k.left) * s,
                (r.bottom - k.top) * s], css: [r.width, r.height],
          touchAction: getComputedStyle(b).touchAction};
})()"""

# In the page: near-white pixels (a text's) in the rows from y0 to y1 left of x0 and right of x1.
TEXT_OUTSIDE = """((x0, y0, x1, y1) => {
  const c = document.getElementById('canvas');
  const d = Module.tessiloCanvas.context.getImageData(0, 0, c.width, c.height).data;
  let outside = 0, inside = 0;
  for (let y = Math.max(0, y0); y < Math.min(c.height, y1); y++) for (let x = 0; x < c.width; x++) {
    const i = 4 * (y * c.width + x), r = d[i], g = d[i + 1], b = d[i + 2];
    const white = r > 225 && g > 225 && b > 225 && Math.abs(r - b) < 16;
    if (!white) continue;
    if (x < x0 || x >= x1) outside++; else inside++;
  }
  return {outside: outside, inside: inside};
})"""


def overlaps(a, b, slack):
    return min(a[2], b[2]) - max(a[0], b[0]) > slack and min(a[3], b[3]) - max(a[1], b[1]) > slack


def layout_problems(layout, fullscreen=None):
    """What a player would see go wrong in the game's own layout, found from its boxes here:
    a touch target over what must show (a board, its previews, holds and counters, the title),
    two touch targets on one another, one board view over the other's, anything off the canvas,
    a touch target under a finger's size; the page's full-screen button over any of them."""
    ratio = layout["pixelRatio"]
    w, h = layout["width"], layout["height"]
    slack = 2 * ratio
    parts = [p for p in layout["parts"] if p["needed"] or p["touch"]]
    problems = [] if parts else ["the game reports no layout"]
    for p in parts:
        x0, y0, x1, y1 = p["box"]
        if x0 < -slack or y0 < -slack or x1 > w + slack or y1 > h + slack:
            problems.append(f"{p['name']} is off the canvas")
        if p["touch"] and min(x1 - x0, y1 - y0) < FINGER * ratio - 0.5:
            problems.append(f"{p['name']} is {(x1 - x0) / ratio:.0f} x {(y1 - y0) / ratio:.0f} CSS px")
    for i, p in enumerate(parts):
        for q in parts[i + 1:]:
            if not overlaps(p["box"], q["box"], ratio):  # touching is not covering
                continue
            views = p["needed"] and q["needed"] and p["name"].split("/")[0] != q["name"].split("/")[0]
            if (p["touch"] and q["touch"]) or (p["touch"] != q["touch"]) or views:
                problems.append(f"{p['name']} and {q['name']} overlap")
        if fullscreen and overlaps(p["box"], fullscreen["box"], ratio):
            problems.append(f"the full-screen button covers {p['name']}")
    return problems


class Device:
    """One chromium on the page, showing it as a phone or tablet would (its CSS size, pixel
    ratio and touch screen), driven through the DevTools protocol."""

    def __init__(self, page, query, width, height, ratio, flags=()):
        # The device's shape before the page loads, which then loads once.
        self.browser, self.tools = page.browser(query, flags=flags, pipe=True, blank=True)
        self.ratio = ratio
        self.tools.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.resize(width, height)
        self.tools.send("Page.navigate", url=page.url(query))
        time.sleep(0.5)
        self.started = self.tools.wait_for(
            "!!(window.Module && Module.calledRun && Module._tessilo_frame_cost(0) > 20)")

    def close(self):
        self.browser.terminate()
        try:
            self.browser.wait(10)
        except subprocess.TimeoutExpired:
            self.browser.kill()
            self.browser.wait()

    def resize(self, width, height):
        self.width, self.height = width, height
        self.tools.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=self.ratio, mobile=True)

    def frames(self):
        return self.tools.evaluate("Module._tessilo_frame_cost(0)")

    def wait_frames(self, count):
        start = self.frames()
        return self.tools.wait_for(f"Module._tessilo_frame_cost(0) >= {start + count}", timeout=30)

    def layout(self):
        # A page without the game's layout report has nothing to tap or to check.
        answer = self.tools.evaluate(
            "typeof Module._tessilo_layout === 'function' ? "
            "Module.ccall('tessilo_layout', 'string', [], []) : '{}'")
        return dict({"parts": [], "pixelRatio": self.ratio, "width": 0, "height": 0},
                    **json.loads(answer))

    def part(self, name, layout=None):
        return next((p for p in (layout or self.layout())["parts"] if p["name"] == name), None)

    def wait_part(self, name, scene=None, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            layout = self.layout()
            if (scene is None or layout.get("scene") == scene) and self.part(name, layout):
                return layout
            time.sleep(0.1)
        return None

    def tap(self, name):
        """A finger on the middle of a part of the layout, as a person taps: down, then up."""
        part = self.part(name)
        if not part:
            return False
        x0, y0, x1, y1 = part["box"]
        point = {"x": (x0 + x1) / 2 / self.ratio, "y": (y0 + y1) / 2 / self.ratio}
        self.tools.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        self.wait_frames(2)
        self.tools.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        return True

    def shares(self):
        return self.tools.evaluate(CANVAS_SHARES)

    def fullscreen(self):
        return self.tools.evaluate(FULLSCREEN_BOX)


def phones_and_tablets(page, figures, work):
    """Every device upright and on its side: the canvas at the device's pixels and painted
    whole, the menu tapped through to a single game, its pause panel and a battle against the
    computer, nothing covered, touch targets a finger wide, then turned the other way."""
    for name, css_w, css_h, ratio in DEVICES:
        for upright in (True, False):
            w, h = (css_w, css_h) if upright else (css_h, css_w)
            what = f"{name} {w} x {h} at {ratio}"
            device = Device(page, "seed=3", w, h, ratio)
            try:
                if not check(device.started, f"{what}: the page starts"):
                    continue
                device.wait_frames(15)
                shares = device.shares()
                check(shares["width"] == round(w * ratio) and shares["height"] == round(h * ratio),
                      f"{what}: the canvas has the device's pixels ({shares['width']} x "
                      f"{shares['height']} for {shares['css'][0]} x {shares['css'][1]} CSS px)")
                check(max(shares["black"]) < 0.02 and shares["gold"] > 0.002 and shares["blue"] > 0.02,
                      f"{what}: the whole canvas shows the menu (black in its quarters "
                      f"{', '.join(f'{b:.0%}' for b in shares['black'])}; title {shares['gold']:.1%}, "
                      f"buttons {shares['blue']:.1%})")
                full = device.fullscreen()
                if full:
                    check(min(full["css"]) >= FINGER and full["touchAction"] == "none",
                          f"{what}: the full-screen button is {full['css'][0]:.0f} x {full['css'][1]:.0f} "
                          f"CSS px, touch-action {full['touchAction']}")
                problems = layout_problems(device.layout(), full)
                check(problems == [], f"{what}: the main menu covers nothing {problems}")
                if upright and name == "phone":
                    (work / f"menu-{w}x{h}@{ratio}.png").write_bytes(base64.b64decode(
                        device.tools.send("Page.captureScreenshot", format="png")["data"]))

                # Taps alone: a single game, its pause panel, back to the menu.
                device.tap("button/MainMenu/ClassicMode")
                game = device.wait_part("touch/option", scene="ClassicMode")
                if check(game is not None, f"{what}: a tap on Single Game starts a game"):
                    device.wait_frames(10)
                    problems = layout_problems(device.layout(), device.fullscreen())
                    check(problems == [], f"{what}: the game covers nothing {problems}")
                    check(max(device.shares()["black"]) < 0.02,
                          f"{what}: the whole canvas shows the game")
                    device.tap("touch/option")
                    paused = device.wait_part("button/OptionMenu/MainMenu")
                    if check(paused is not None, f"{what}: a tap on the pause button pauses"):
                        buttons = [p for p in paused["parts"] if p["name"].startswith("button/")]
                        small = [p["name"] for p in buttons
                                 if min(p["box"][2] - p["box"][0], p["box"][3] - p["box"][1])
                                 < FINGER * ratio - 0.5]
                        check(small == [], f"{what}: the pause panel's buttons are a finger wide {small}")
                        device.tap("button/OptionMenu/MainMenu")
                # The battle against the computer from its menu.
                menu = device.wait_part("button/MainMenu/BattleMode", scene="MainMenu")
                if check(menu is not None, f"{what}: Main Menu goes back to the menu"):
                    device.wait_frames(10)
                    device.tap("button/MainMenu/BattleMode")
                    if check(device.wait_part("button/BattleMenu/Start") is not None,
                             f"{what}: a tap on Vs Computer opens its menu"):
                        device.wait_frames(10)
                        device.tap("button/BattleMenu/Start")
                battle = device.wait_part("touch/option", scene="AIBattleMode")
                if check(battle is not None, f"{what}: a tap on Start starts the battle"):
                    device.wait_frames(10)
                    problems = layout_problems(device.layout(), device.fullscreen())
                    check(problems == [], f"{what}: the battle covers nothing {problems}")
                    # Turned the other way, the battle follows.
                    device.resize(h, w)
                    device.wait_frames(10)
                    shares = device.shares()
                    problems = layout_problems(device.layout(), device.fullscreen())
                    check(shares["width"] == round(h * ratio) and max(shares["black"]) < 0.02
                          and problems == [],
                          f"{what}: turned, the battle fills the canvas ({shares['width']} x "
                          f"{shares['height']}) and covers nothing {problems}")
            finally:
                device.close()


def offline_notice(page, work):
    """With the browser offline the menu's Single Game shows the no-network notice, whose text
    stays within its panel on the narrowest phone in each language; online it starts a game
    (phones_and_tablets)."""
    for language in ("en-GB", "zh-TW", "zh-CN"):
        page_language = Page(page.site, work / f"offline-{language}")
        try:
            device = Device(page_language, "seed=3", 360, 640, 2,
                            flags=[f"--lang={language}", f"--accept-lang={language}"])
            try:
                if not check(device.started, f"offline, {language}: the page starts"):
                    continue
                device.tools.send("Network.enable")
                device.tools.send("Network.emulateNetworkConditions", offline=True, latency=0,
                                  downloadThroughput=-1, uploadThroughput=-1)
                check(device.tools.evaluate("navigator.onLine") is False,
                      f"offline, {language}: the browser says it is offline")
                device.wait_frames(10)
                device.tap("button/MainMenu/ClassicMode")
                notice = device.wait_part("button/InternetMenu/Back")
                if check(notice is not None and notice.get("scene") == "MainMenu",
                         f"offline, {language}: Single Game shows the no-network notice"):
                    device.wait_frames(10)
                    panel = device.part("panel/InternetMenu")["box"]
                    back = device.part("button/InternetMenu/Back")["box"]
                    # The text's rows: from the panel's top to its button.
                    pixels = device.tools.evaluate(
                        f"{TEXT_OUTSIDE}({int(panel[0])}, {int(panel[1])}, {int(panel[2])}, "
                        f"{int(back[1])})")
                    (work / f"notice-{language}.png").write_bytes(base64.b64decode(
                        device.tools.send("Page.captureScreenshot", format="png")["data"]))
                    check(pixels["inside"] > 200 and pixels["outside"] == 0,
                          f"offline, {language}: the notice's text stays within its panel "
                          f"({pixels['inside']} text pixels inside, {pixels['outside']} outside)")
            finally:
                device.close()
        finally:
            page_language.close()


def quiet_and_costs(page, figures):
    """At a phone's pixels (390 x 844 at 3): a frame presents only what changed (the pause
    panel's: its moving band); the figures of the main thread and the frames."""
    device = Device(page, "seed=3", 390, 844, 3)
    metrics = lambda: {m["name"]: m["value"] for m in device.tools.send("Performance.getMetrics")["metrics"]}
    counts = "[Module.tessiloCanvas ? Module.tessiloCanvas.presents : -1, " \
             "Module.tessiloCanvas ? Module.tessiloCanvas.pixels : -1, Module._tessilo_frame_cost(0)]"
    try:
        if not check(device.started, "at 1170 x 2532: the page starts"):
            return
        device.tools.send("Performance.enable")

        def measure(what, seconds=5):
            before, (p0, q0, f0) = metrics(), device.tools.evaluate(counts)
            time.sleep(seconds)
            after, (p1, q1, f1) = metrics(), device.tools.evaluate(counts)
            elapsed = after["Timestamp"] - before["Timestamp"]
            canvas = 1170 * 2532
            share = (q1 - q0) / max(p1 - p0, 1) / canvas
            figures[f"at 1170 x 2532, {what}: main thread, presents a second, canvas shown a present"] = (
                f"{(after['TaskDuration'] - before['TaskDuration']) / elapsed:.1%}, "
                f"{(p1 - p0) / elapsed:.1f}, {share:.1%}")
            return p1 - p0, f1 - f0, share

        device.wait_frames(30)
        measure("untouched main menu")
        device.tap("button/MainMenu/ClassicMode")
        if not check(device.wait_part("touch/option", scene="ClassicMode") is not None,
                     "at 1170 x 2532: a tap starts a game"):
            return
        device.wait_frames(30)
        measure("running game")
        cost = device.tools.evaluate("tessiloFrameCost()")
        figures["frame cost at 1170 x 2532 in headless chromium, running game (ms, median / 99th)"] = (
            f"{cost['medianMs']:.2f} / {cost['p99Ms']:.2f} over {cost['frames']} frames")
        device.tap("touch/option")
        device.wait_part("button/OptionMenu/Resume")
        device.wait_frames(15)
        presents, frames, share = measure("pause panel")
        check(0 <= presents <= frames and share < 0.05,
              f"under the pause panel a frame shows only what changed: {presents} presents in "
              f"{frames} frames, {share:.1%} of the canvas each")
    finally:
        device.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# A level-5 match lasts minutes of real time, and the page plays in real time: both devices stop
# their own boards at this much game time (the native test plays such a match to its end).
STOP_AT = 45


def battle_with_a_host(site, native, work, figures):
    """A native host serves the page and its WebSocket link on 127.0.0.1; a phone-sized page
    joins it, once by taps alone from its main menu (its battle button goes to that host's game
    room) and once by the address option, and the computer plays the page's board against the
    host's at level 5 until both stop at one time: both devices' boards agree."""
    for how in ("taps", "address"):
        discovery, game, web = free_port(), free_port(), free_port()
        env = dict(os.environ, TESSILO_WEB_SITE=str(site), TESSILO_ASSETS=str(ROOT / "assets"))
        host = subprocess.Popen(
            [str(native), "--headless", "--host", "--autoplay", "5", "--until-over", "--stop-at",
             str(STOP_AT), "--seconds", "900", "--seed", "1", "--broadcast", "127.255.255.255", "--broadcast-port",
             str(discovery), "--net-port", str(game), "--web-port", str(web), "--prefs",
             str(work / f"host-{how}.sqlite")], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True, env=env)
        what = f"the page joined by {how}"
        try:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                try:
                    socket.create_connection(("127.0.0.1", web), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.1)
            hosted = Page(site, work / f"hosted-{how}", address=f"http://127.0.0.1:{web}/")
            query = f"seed=2&autoplay=5&until-over&stop-at={STOP_AT}"
            if how == "address":
                query += f"&join=ws://127.0.0.1:{web}"
            device = Device(hosted, query, 390, 844, 3)
            try:
                if not check(device.started, f"{what}: the host serves the page, which starts"):
                    continue
                if how == "taps":
                    device.wait_frames(15)
                    link = device.tools.evaluate("Module.tessiloHostLink")
                    check(link == f"ws://127.0.0.1:{web}/link",
                          f"{what}: the page knows the host that served it ({link!r})")
                    device.tap("button/MainMenu/PvPMode")
                    # The room, as it fills (both devices get ready by themselves at once).
                    device.wait_frames(1)
                    (work / "hosted-room.png").write_bytes(base64.b64decode(
                        device.tools.send("Page.captureScreenshot", format="png")["data"]))
                in_match = device.wait_part("touch/option", scene="NetworkBattle", timeout=60)
                if check(in_match is not None, f"{what}: the match starts on the page"):
                    device.wait_frames(90)
                    (work / f"hosted-match-{how}.png").write_bytes(base64.b64decode(
                        device.tools.send("Page.captureScreenshot", format="png")["data"]))
                ended = device.tools.wait_for("!!window.tessiloEnd", timeout=600)
                end = device.tools.evaluate("window.tessiloEnd") if ended else None
            finally:
                device.close()
            try:
                out, err = host.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                host.kill()
                out, err = host.communicate()
            if not check(end is not None and end["status"] == 0 and host.returncode == 0,
                         f"{what}: the match ends on both devices (page {end and end['status']}, "
                         f"host {host.returncode}: {err[-400:]})"):
                continue
            try:
                h, j = json.loads(out), json.loads(end["out"])
            except ValueError:
                check(False, f"{what}: both devices print their summaries (host {out[:200]!r}, "
                             f"page {end['out'][:200]!r})")
                continue

            def board(summary, path):
                return next((b for b in summary.get("boards", []) if b.get("path") == path), {})
            own, mirror = board(j, "/MainBoard/PlayerBoard"), board(h, "/OtherBoard/OtherBoard")
            check(own.get("hash") is not None and own.get("pieces", 0) > 3
                  and own.get("hash") == mirror.get("hash")
                  and board(h, "/MainBoard/PlayerBoard").get("hash")
                  == board(j, "/OtherBoard/OtherBoard").get("hash"),
                  f"{what}: both devices' boards agree at the end ({own.get('hash')}, "
                  f"{mirror.get('hash')})")
            check(not h["network"]["outOfSync"] and h["network"]["resyncs"] == 0,
                  f"{what}: the host found the page's copies in step all along")
            figures[f"{what}: match seconds; host, page wire bytes a second"] = (
                f"{h['network'].get('matchSeconds')}; {h['network'].get('wireBytesPerSecond')}, "
                f"{j.get('network', {}).get('wireBytesPerSecond')}")
        finally:
            if host.poll() is None:
                host.kill()
                host.communicate()


def main():
    site, native = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    work = pathlib.Path(tempfile.mkdtemp(prefix="tessilo-web-"))
    page = Page(site, work)
    figures = {}
    try:
        # 1. The main menu, first visit (nothing cached).
        reports = page.load("seed=3", "first-frame")
        time.sleep(0)
        menu = first(reports, "first-frame")
        if check(menu is not None, "the page draws its first frame"):
            figures["first frame, cold (ms since navigation)"] = round(menu["sinceNavigationMs"])
            width, height, rows = picture_of(menu)
            (work / "menu.png").write_bytes(base64.b64decode(menu["picture"].split(",", 1)[1]))
            gold = share(rows, lambda p: p[0] > 200 and 150 < p[1] < 230 and p[2] < 120)
            blue = share(rows, lambda p: p[2] > 150 and p[0] < 120 and 60 < p[1] < 140)
            check(width > 0 and height > 0 and gold > 0.002 and blue > 0.05,
                  f"the canvas shows the main menu (title {gold:.2%}, buttons {blue:.2%})")
            desktop = native_picture(native, work, ["1 quit"], width, height, ["--seed", "3"])
            if check(desktop is not None and desktop[:2] == (width, height),
                     "the desktop's first frame of the main menu is made at the same size"):
                # The same pictures but for the Quit button, which the desktop shows below the
                # others where a mouse is present: headless chromium has no fine pointer, so the
                # page shows the touch layout, without it.
                quit_rows = range(int(height * 0.70), int(height * 0.78))
                above = range(0, quit_rows.start)
                shown = (width, height, rows)
                check(differing(shown, desktop, rows=above) < 0.001,
                      f"the page's main menu is the desktop's, pixel for pixel "
                      f"({differing(shown, desktop, rows=above):.3%} differ above the Quit button)")
                check(differing(shown, desktop, rows=quit_rows) > 0.1,
                      "without a mouse the page leaves out the desktop's Quit button")
        check(problems_of(reports) == [], f"no console error on load {problems_of(reports)}")
        # The game opened its sound through SDL's browser audio (a browser that requires a
        # touch first holds it "suspended" until then; headless chromium lets it run).
        check(menu is not None and menu.get("audio") in ("suspended", "running"),
              f"the game's sound is open ({menu and menu.get('audio')})")

        # Sound waits for the first touch or key, as browsers require (chromium told to hold it
        # until a gesture): the state of SDL's audio context before any input, and a few seconds
        # after a finger or a key from the DevTools protocol (trusted input, as a person's) or
        # after none.
        def audio_states(gesture):
            # Chromium holds Web Audio until a gesture only under this policy (under
            # "user-gesture-required" it lets an audio context run at once).
            browser, tools = page.browser(
                "seed=3", flags=["--autoplay-policy=document-user-activation-required"], pipe=True)
            state = ("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state"
                     " : 'none'")
            try:
                if not tools.wait_for("!!(window.Module && Module.calledRun && Module._tessilo_frame_cost(0) > 30)"):
                    return "no frames", "no frames"
                before = tools.evaluate(state)
                if gesture:
                    gesture(tools)
                # Time enough for a resume (it settles in milliseconds) or a wrong start.
                tools.wait_for(f"({state}) === 'running'", timeout=3)
                return before, tools.evaluate(state)
            finally:
                browser.terminate()
                browser.wait(10)

        def touch(tools):
            # On the title, clear of the buttons.
            for kind, points in (("touchStart", [{"x": WIDTH / 2, "y": 40}]), ("touchEnd", [])):
                tools.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

        def key(tools):
            for kind in ("keyDown", "keyUp"):
                tools.send("Input.dispatchKeyEvent", type=kind, key="ArrowDown", code="ArrowDown",
                           windowsVirtualKeyCode=40)

        for name, gesture, expected in (("no input", None, "suspended"), ("a touch", touch, "running"),
                                        ("a key", key, "running")):
            before, after = audio_states(gesture)
            check(before == "suspended" and after == expected,
                  f"sound after {name}: {after} (before any input: {before})")

        # The browser's language picks the game's: Traditional Chinese, drawn with the page's
        # cut-down fonts as the desktop draws it with the whole ones.
        page_zh = Page(site, work / "zh")
        try:
            reports = page_zh.load("seed=3", "first-frame", flags=["--lang=zh-TW", "--accept-lang=zh-TW"])
        finally:
            page_zh.close()
        chinese = first(reports, "first-frame")
        if check(chinese is not None, "the page in Chinese draws its first frame"):
            shown = picture_of(chinese)
            (work / "menu-zh.png").write_bytes(base64.b64decode(chinese["picture"].split(",", 1)[1]))
            desktop = native_picture(native, work, ["1 quit"], shown[0], shown[1],
                                     ["--seed", "3"], {"LANG": "zh_TW.UTF-8", "LC_ALL": "zh_TW.UTF-8"})
            english = picture_of(menu) if menu else None
            if check(desktop is not None and desktop[:2] == shown[:2],
                     "the desktop's Chinese main menu is made at the same size"):
                above = range(0, int(shown[1] * 0.70))
                check(differing(shown, desktop, rows=above) < 0.001 and english is not None and
                      differing(shown, english, rows=above) > 0.005,
                      f"the page's Chinese main menu is the desktop's "
                      f"({differing(shown, desktop, rows=above):.3%} of pixels differ above the "
                      f"Quit button; from the English one "
                      f"{differing(shown, english or shown, rows=above):.2%})")

        # Warm: the same profile, the browser's cache filled.
        reports = page.load("", "first-frame")
        warm = first(reports, "first-frame")
        if warm:
            figures["first frame, warm (ms since navigation)"] = round(warm["sinceNavigationMs"])

        # 2. A scripted single game against the native headless program.
        script = script_game()
        script_file = work / "game.script"
        script_file.write_text(script)
        seed = "5"
        native_run = subprocess.run(
            [str(native), "--headless", "--scene", "ClassicMode", "--seed", seed, "--until-over",
             "--script", str(script_file)], capture_output=True, text=True, timeout=120)
        expected = json.loads(native_run.stdout)
        query = urllib.parse.urlencode(
            {"scene": "ClassicMode", "seed": seed, "until-over": "", "script": script})
        reports = page.load(query, "end", also=["synced"])
        end = first(reports, "end")
        if check(end is not None, "the scripted game runs to its end in the page"):
            check(end["status"] == 0, f"the page's run ends with status {end['status']}")
            summary = json.loads(end["out"]) if end["out"].strip() else None
            same = summary == expected
            check(same, "the page's summary equals the native headless one")
            if not same:
                print("page:  ", json.dumps(summary)[:2000])
                print("native:", json.dumps(expected)[:2000])
            check(expected["boards"] and expected["boards"][0].get("gameOver", True),
                  "the game ran to its top-out")
            figures["frame cost in headless chromium, scripted game (ms, median / 99th)"] = (
                f"{end['cost']['medianMs']:.2f} / {end['cost']['p99Ms']:.2f} over "
                f"{end['cost']['frames']} frames")
        check(problems_of(reports) == [], f"no console error in the game {problems_of(reports)}")
        synced = any(r["what"] == "synced" for r in reports)
        check(synced, "the store was saved to the browser's storage after the game's writes")

        # 4. The LAN battle's button by the keys: the notice, as the desktop draws it in a browser's
        # stead, not the LAN battle's menu.
        keys = ["30 key Down", "36 key Down", "42 key Down", "48 key Return", "110 quit"]
        reports = page.load(urllib.parse.urlencode({"script": "\n".join(keys) + "\n"}), "end")
        end = first(reports, "end")
        if check(end is not None and end.get("picture"), "the LAN battle's run ends with a picture"):
            shown = picture_of(end)
            (work / "lan.png").write_bytes(base64.b64decode(end["picture"].split(",", 1)[1]))
            menu_picture = picture_of(menu) if menu else None
            check(menu_picture is not None and differing(shown, menu_picture) > 0.05,
                  "the LAN battle's button changes the screen")
            desktop = native_picture(native, work, keys, shown[0], shown[1])
            if check(desktop is not None and desktop[:2] == shown[:2],
                     "the desktop's picture of the LAN battle's menu is made at the same size"):
                # The desktop opens the LAN battle's own menu: the page must not.
                check(differing(shown, desktop) > 0.02,
                      f"the page shows a notice, not the LAN menu ({differing(shown, desktop):.1%} differ)")
        check(problems_of(reports) == [], f"no console error at the LAN button {problems_of(reports)}")

        # 5. A finger on the first hold slot holds the falling block; without it nothing is held.
        quiet = work / "quiet.script"
        quiet.write_text("300 quit\n")
        untouched = json.loads(subprocess.run(
            [str(native), "--headless", "--scene", "ClassicMode", "--seed", seed, "--script",
             str(quiet)], capture_output=True, text=True, timeout=120).stdout)
        # (A scripted game races through its frames: long enough for the finger to come.)
        reports = page.load(urllib.parse.urlencode(
            {"scene": "ClassicMode", "seed": seed, "script": "1500 quit\n", "touch-hold": "40"}),
            "end")
        end, touched = first(reports, "end"), first(reports, "touch")
        if check(end is not None and touched is not None and end["out"].strip(),
                 f"the touched game runs to its end (touch at {touched})"):
            hold = json.loads(end["out"])["boards"][0]["hold"]
            check(untouched["boards"][0]["hold"] == [-1, -1] and hold[0] == -1 and hold[1] >= 0,
                  f"a touch on the hold button holds the block (held {hold}, untouched "
                  f"{untouched['boards'][0]['hold']})")
        check(problems_of(reports) == [], f"no console error at the touch {problems_of(reports)}")

        # The battle against the computer at every level and the demonstration: 20 s of each in
        # the page, the same boards as the native headless program's.
        runs = [("AIBattleMode", ["--ai-level", str(level), "--autoplay", "4"])
                for level in range(0, 8)] + [("Demo", [])]
        battle_script = work / "battle.script"
        battle_script.write_text("600 quit\n")
        for scene, options in runs:
            native_run = subprocess.run(
                [str(native), "--headless", "--scene", scene, "--seed", seed, "--script",
                 str(battle_script), *options], capture_output=True, text=True, timeout=300)
            expected = json.loads(native_run.stdout)
            query = {"scene": scene, "seed": seed, "script": "600 quit\n"}
            query.update({options[i][2:]: options[i + 1] for i in range(0, len(options), 2)})
            reports = page.load(urllib.parse.urlencode(query), "end")
            end = first(reports, "end")
            summary = json.loads(end["out"]) if end and end["out"].strip() else None
            name = f"{scene} {' '.join(options)}".strip()
            check(summary == expected and len(expected["boards"]) >= 1,
                  f"{name}: the page plays the native program's game "
                  f"({summary and [b['hash'] for b in summary['boards']]} / "
                  f"{[b['hash'] for b in expected['boards']]})")
            check(problems_of(reports) == [], f"{name}: no console error {problems_of(reports)}")
            if end and options[:2] == ["--ai-level", "7"]:
                figures["frame cost in headless chromium, battle at level 7 (ms, median / 99th)"] = (
                    f"{end['cost']['medianMs']:.2f} / {end['cost']['p99Ms']:.2f} over "
                    f"{end['cost']['frames']} frames")

        # 6. A hidden page pauses the game (a touch would be needed to go on).
        reports = page.load(urllib.parse.urlencode(
            {"scene": "ClassicMode", "seed": seed, "script": "300 quit\n", "hide-at": "60"}), "end")
        end, hidden = first(reports, "end"), first(reports, "hidden")
        if check(end is not None and hidden is not None and end["out"].strip(),
                 f"the game hidden at frame {hidden and hidden['frame']} runs to its end"):
            paused = json.loads(end["out"])["boards"][0]["paused"]
            check(paused and not untouched["boards"][0]["paused"],
                  "the game is paused once the page was hidden")

        # 3. A reload reads the store back from IndexedDB.
        reports = page.load("dump-store", "store")
        store = first(reports, "store")
        if check(store is not None and store.get("bytes"), "the store is there after a reload"):
            copy = work / "prefs.sqlite"
            copy.write_bytes(base64.b64decode(store["bytes"]))
            with sqlite3.connect(copy) as db:
                tables = [r[0] for r in db.execute("select name from sqlite_master where type='table'")]
                values = {}
                for table in tables:
                    columns = [c[1] for c in db.execute(f"pragma table_info({table})")]
                    if "key" in columns:
                        for row in db.execute(f"select * from {table}"):
                            values[row[columns.index("key")]] = row
            record_keys = [k for k in values if "score" in k.lower() or "record" in k.lower()
                           or "best" in k.lower() or "high" in k.lower()]
            check(len(values) > 0 and record_keys,
                  f"the reloaded store keeps the game's records ({len(values)} keys: "
                  f"{sorted(values)[:8]})")
        # 7. Offline: once the service worker kept the page, it starts with every file refused.
        reports = page.load("offline", "offline-ready", also=["first-frame"])
        ready = first(reports, "offline-ready")
        check(ready is not None and any(n.startswith("tessilo-") for n in ready["caches"]),
              f"the service worker keeps the page ({ready})")
        (work / "offline").write_text("")
        reports = page.load("offline", "first-frame")
        offline = first(reports, "first-frame")
        check(offline is not None, "the page starts offline after the first visit")
        if offline:
            figures["first frame, offline from the service worker (ms since navigation)"] = round(
                offline["sinceNavigationMs"])
        (work / "offline").unlink()
        # 8. Phones and tablets either way up, the no-network notice, a quiet page.
        phones_and_tablets(page, figures, work)
        offline_notice(page, work)
        quiet_and_costs(page, figures)
        # 9. A native host serves the page, which joins it and plays the match.
        battle_with_a_host(site, native, work, figures)
    finally:
        page.close()

    # The download: every file of the site, compressed as a server would send it.
    total = raw = 0
    for path in sorted(site.rglob("*")):
        if path.is_file():
            data = path.read_bytes()
            raw += len(data)
            total += len(gzip.compress(data, 9))
    figures["download (gzip -9, whole site)"] = f"{total / 1024:.0f} KiB ({raw / 1024:.0f} KiB raw)"
    print("\nfigures:")
    for name, value in figures.items():
        print(f"  {name}: {value}")
    print(f"\n{len(failures) == 0 and 'all checks passed' or str(len(failures)) + ' checks failed'}"
          f" (work folder {work})")
    if not failures and not os.environ.get("TESSILO_KEEP_WEB_TEST"):
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
