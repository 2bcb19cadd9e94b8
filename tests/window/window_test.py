#!/usr/bin/env python3
"""Window tests: the game in a real window on a virtual X display, looked at from outside.

Each test starts its own Xvfb (so tests can run side by side), starts hollow-house on the Demo
scene, reads the screen with ImageMagick's `import`, clicks with xdotool and reads the event trace.
Exit status 77 means a tool is missing and the test is skipped.
"""
import argparse
import ctypes
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# A scene switch in a window: quick on an idle machine, but the sanitizer build on a busy one
# can take many times longer. A bound for the wait, not a figure the test checks.
SCENE_SWITCH_WAIT = 60
BACKGROUND = (0x10, 0x10, 0x14)  # the demo camera's background

# Logical screen pixels of the demo scene (scenes/Demo.json, 100 pixels per world unit) and the
# colour that must be there.
EXPECTED = [
    ("red square", (240, 260), (0xD0, 0x30, 0x30)),
    ("green circle", (640, 260), (0x30, 0xC0, 0x50)),
    ("green circle's outline", (640, 173), (0x18, 0x58, 0x28)),
    ("corner outside the circle", (565, 185), BACKGROUND),
    ("blue triangle", (1040, 300), (0x30, 0x60, 0xE0)),
    ("beside the triangle's apex", (990, 200), BACKGROUND),
    ("wire", (300, 496), (0xE0, 0xD0, 0x40)),
    ("energy bar, filled half", (100, 645), (0xE0, 0x80, 0x20)),
    ("energy bar, empty half", (380, 645), (0x20, 0x20, 0x20)),
    ("popup canvas over the HUD panel", (390, 590), (0x70, 0x30, 0xA0)),
    ("HUD panel", (60, 665), (0x40, 0x48, 0x50)),
    ("button", (605, 485), (0xE8, 0xE0, 0xD0)),
    ("first note in the scroll view", (975, 515), (0xC0, 0xA0, 0x40)),
    ("fourth note, clipped by the scroll view", (975, 700), BACKGROUND),
    ("lamp, not lit yet", (1190, 120), BACKGROUND),
]
BUTTON = (690, 510)
PRESSED = (0xAD, 0xA8, 0x9C)  # the button's fill under the pressed tint (0.75)
LAMP = ((1190, 120), (0xF0, 0xE0, 0x60))


class Failure(Exception):
    pass


def need_tools():
    missing = [t for t in ("Xvfb", "xdotool", "import") if not shutil.which(t)]
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (install xvfb, xdotool, imagemagick)")
        sys.exit(SKIP)


class Display:
    """A private Xvfb; the server picks a free display number and tells it through a pipe."""

    def __init__(self, width, height):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 15
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        # In the sanitizer build: the desktop libraries' own leaks are not the game's.
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")
        self.env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + supp]))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=30, check=check)

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=30, check=True).stdout
        fields, pos = [], 0
        while len(fields) < 4:  # "P6", width, height, maxval, skipping comments
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6":
            raise Failure("import did not give a PPM picture")
        return int(fields[1]), int(fields[2]), data[pos + 1:]

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Game:
    def __init__(self, display, app, work, extra=()):
        self.display = display
        self.trace = os.path.join(work, "trace.jsonl")
        self.log = open(os.path.join(work, "stderr.txt"), "w")
        self.proc = subprocess.Popen(
            [app, "--scene", "Demo", "--trace", self.trace, "--data-dir", os.path.join(work, "data"), *extra],
            env=display.env, stdout=self.log, stderr=self.log)
        try:
            out = display.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^Hollow House$",
                              check=False)
        except subprocess.TimeoutExpired:
            out = None
        if out is None or out.returncode != 0 or not out.stdout.split():
            self.stop()
            raise Failure("no window appeared: " + self.stderr())
        self.window = out.stdout.split()[0]
        self.refresh_geometry()

    def refresh_geometry(self):
        g = {}
        for line in self.display.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout.split():
            k, _, v = line.partition("=")
            g[k] = int(v)
        self.x, self.y, self.w, self.h = g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]

    def stderr(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log.name) as f:
            return f.read().strip()

    def events(self, name):
        if not os.path.exists(self.trace):
            return []
        out = []
        with open(self.trace) as f:
            for line in f:
                line = line.strip()
                if line:
                    e = json.loads(line)
                    if e.get("event") == name:
                        out.append(e)
        return out

    def pixel(self, shot, logical, scale=1.0):
        """The colour at a logical screen point, wherever the window stands and whatever its size."""
        width, _, rgb = shot
        x = self.x + int(logical[0] * scale)
        y = self.y + int(logical[1] * scale)
        i = (y * width + x) * 3
        return tuple(rgb[i:i + 3])

    def click_at(self, logical, scale=1.0, hold=None):
        x, y = self.x + int(logical[0] * scale), self.y + int(logical[1] * scale)
        self.display.run("xdotool", "mousemove", "--sync", str(x), str(y))
        self.display.run("xdotool", "mousedown", "1")
        if hold:
            hold()
        self.display.run("xdotool", "mouseup", "1")

    def close_window(self):
        """What a window manager does when the player closes the window: WM_DELETE_WINDOW."""
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = x11.XOpenDisplay(self.display.name.encode())
        if not dpy:
            raise Failure("cannot open the display to close the window")
        ev = Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = int(self.window)
        ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.l[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, int(self.window), 0, 0, ctypes.byref(ev))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)

    def wait_exit(self, seconds=10):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def near(got, want, tol=10):
    return all(abs(a - b) <= tol for a, b in zip(got, want))


def wait_for(what, fn, seconds=5.0):
    deadline = time.time() + seconds
    while True:
        result = fn()
        if result:
            return result
        if time.time() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def check_colours(game, shot, expected, scale=1.0):
    wrong = []
    for label, point, colour in expected:
        got = game.pixel(shot, point, scale)
        if not near(got, colour, 12):
            wrong.append(f"{label} at {point}: {got}, expected {colour}")
    if wrong:
        raise Failure("wrong colours:\n  " + "\n  ".join(wrong))


def not_blank(game, shot, scale=1.0):
    colours = set()
    for y in range(0, int(720 * scale), 8):
        for x in range(0, int(1280 * scale), 8):
            colours.add(game.pixel(shot, (x / scale, y / scale), scale))
    if len(colours) < 8:
        raise Failure(f"the window looks blank: {len(colours)} colours")


def scene_shown(game):
    """Waits until the demo scene is on screen (its first frames are presented) and returns the shot."""
    def ready():
        shot = game.display.screenshot()
        return shot if near(game.pixel(shot, EXPECTED[0][1]), EXPECTED[0][2]) else None
    return wait_for("the demo scene to be drawn (stderr: " + game.stderr() + ")", ready, 10)


def test_screenshot_click_close(app, work):
    """The scene is drawn where it should be; a click on the button shows it pressed, runs its
    listeners (trace) and lights the lamp; closing the window quits the game."""
    display = Display(1600, 900)  # larger than the window, so it stands off the origin
    game = None
    try:
        game = Game(display, app, work)
        shot = scene_shown(game)
        not_blank(game, shot)
        check_colours(game, shot, EXPECTED)

        pressed = {}

        def look_while_held():
            pressed["shot"] = wait_for("the pressed look", lambda: (lambda s: s if near(
                game.pixel(s, (605, 485)), PRESSED, 8) else None)(display.screenshot()), 5)

        game.click_at(BUTTON, hold=look_while_held)
        clicks = wait_for("the click in the trace", lambda: game.events("click"))
        if clicks[0].get("object") != "/Popup/Window/Knock":
            raise Failure(f"the click went to {clicks[0]}")
        knocks = wait_for("the knock sound in the trace",
                          lambda: [e for e in game.events("sound") if e.get("clip") == "demo_knock"])
        if knocks[0]["frame"] != clicks[0]["frame"]:
            raise Failure(f"the knock came at frame {knocks[0]['frame']}, the click at {clicks[0]['frame']}")
        wait_for("the lamp to light", lambda: near(game.pixel(display.screenshot(), LAMP[0]), LAMP[1]))

        game.close_window()
        status = game.wait_exit()
        if status is None:
            raise Failure("the game did not quit when its window was closed")
        if status != 0:
            raise Failure(f"the game exited with {status}: {game.stderr()}")
        if not game.events("quit"):
            raise Failure("no quit in the trace")
    finally:
        if game:
            game.stop()
        display.close()


def test_resized_window(app, work):
    """The window shrunk to half size: the picture is scaled, and a click at the button's place in
    the smaller window still lands on it (pointer positions are in the game's screen pixels)."""
    display = Display(1280, 720)
    game = None
    try:
        game = Game(display, app, work)
        scene_shown(game)
        display.run("xdotool", "windowsize", "--sync", game.window, "640", "360")
        game.refresh_geometry()
        if (game.w, game.h) != (640, 360):
            raise Failure(f"the window is {game.w}x{game.h}, not 640x360")
        shot = wait_for("the scaled picture", lambda: (lambda s: s if near(
            game.pixel(s, EXPECTED[0][1], 0.5), EXPECTED[0][2]) else None)(display.screenshot()), 5)
        not_blank(game, shot, 0.5)
        check_colours(game, shot, [e for e in EXPECTED if "wire" not in e[0] and "outline" not in e[0]], 0.5)
        game.click_at(BUTTON, scale=0.5)
        clicks = wait_for("the click in the trace", lambda: game.events("click"))
        if clicks[0].get("object") != "/Popup/Window/Knock":
            raise Failure(f"the click went to {clicks[0]}")
    finally:
        if game:
            game.stop()
        display.close()


def test_start_beside_the_window(app, work):
    """The content is read while the window opens: broken content still ends the program with the
    file named and the content status, and the window's own notes reach the game's log."""
    display = Display(1280, 720)
    try:
        broken = os.path.join(work, "broken")
        os.makedirs(broken)
        with open(os.path.join(broken, "sprites.json"), "w") as f:
            f.write('{"bg": {"shape": "rect", ')
        out = display.run(app, "--content", broken, "--frames", "30", "--data-dir", os.path.join(work, "a"),
                          check=False)
        if out.returncode != 3 or "sprites.json" not in out.stderr:
            raise Failure(f"broken content in a window: status {out.returncode}, said {out.stderr.strip()!r}")
        data = os.path.join(work, "b")
        env = dict(display.env, SDL_AUDIODRIVER="no-such-driver", HH_SDL_STATS="1")
        out = subprocess.run([app, "--scene", "Demo", "--frames", "30", "--data-dir", data], env=env,
                             capture_output=True, text=True, timeout=30, check=False)
        if out.returncode != 0:
            raise Failure(f"the demo in a window exited with {out.returncode}: {out.stderr.strip()}")
        with open(os.path.join(data, "hollow-house.log")) as f:
            log = f.read()
        for note in ("first frame presented", "no audio device"):
            if note not in log:
                raise Failure(f"the log has no {note!r}: {log!r}")
    finally:
        display.close()


TESTS = {"screenshot_click_close": test_screenshot_click_close, "resized_window": test_resized_window,
         "start_beside_the_window": test_start_beside_the_window}


def run_cli(tests, prefix, with_keep=False):
    """The command line every window test file shares: --app, one test by name, a work folder."""
    p = argparse.ArgumentParser()
    p.add_argument("--app", required=True)
    if with_keep:
        p.add_argument("--keep", help="leave the screenshots in this folder")
    p.add_argument("test", choices=sorted(tests))
    args = p.parse_args()
    need_tools()
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        try:
            if with_keep:
                tests[args.test](args.app, work, args.keep)
            else:
                tests[args.test](args.app, work)
        except Failure as e:
            print(f"FAILED {args.test}: {e}")
            return 1
    print(f"passed {args.test}")
    return 0


def main():
    return run_cli(TESTS, "hh-window-")


if __name__ == "__main__":
    sys.exit(main())
