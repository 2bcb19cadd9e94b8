#!/usr/bin/env python3
"""Window tests of the layout: every room of the house and the menu, ending and film at three screen
shapes, and a portrait window. In each room every button of the heads-up display must be drawn whole
on screen where its anchors put it (both of its rims are seen), and the room must be lit: its picture
a gradient of light, not one flat colour. The menu, the ending and the film are held to the same:
each of their buttons whole on screen with its rims seen, the picture behind them lit. A portrait
window shows the game letterboxed.

Built on the window harness (window_test.py). The game is brought headless to a known point (the
hall, with the keys to walk every room, tests/rooms/scripts/window_setup.txt), then the window run
walks the rooms from an input script while screenshots are taken at each room it enters. Exit
status 77 means a tool is missing. With --keep DIR the screenshots are left there.
"""
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as w  # noqa: E402
import rooms_window_test as rooms  # noqa: E402
import shell_window_test as shell  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "content", "scenes")
HUD = os.path.join(SCENES, "Gameplay", "hud.json")
SHAPES = [("16x9", 1280, 720), ("4x3", 1024, 768), ("21x9", 2520, 1080)]
BUTTONS = ["buGoToPreRoom", "buGoToNextRoom", "buSetting", "buHint"]
# From the hall: next to the study, next to the bedroom, the closet key on the closet door, through it.
WALK = """until @/MenuCanvas/SafeArea/UI/buContinue
wait 1.5
tap @/MenuCanvas/SafeArea/UI/buContinue
until popup_hidden popup=loading
wait 2.5
tap @/HUD/Panel/buGoToNextRoom
until room room=room_2
wait 2.5
tap @/HUD/Panel/buGoToNextRoom
until room room=room_3
wait 2.5
tap @/HUD/Panel/Inventory/Content/Slot1
tap @/Room3/Group/r3_door_closet
wait 1.5
tap @/Room3/Group/r3_door_closet
until room room=room_4
wait 3
"""


def hud_rects(width, height):
    """Where the heads-up buttons stand on a width x height screen: the canvas's scale (between
    matching width and height, as its matchWidthOrHeight says) and each button's corner anchors."""
    with open(HUD) as f:
        hud = json.load(f)["objects"][0]
    canvas = next(c for c in hud["components"] if c["type"] == "Canvas")
    rw, rh = canvas["referenceSize"]
    m = canvas.get("matchWidthOrHeight", 0)
    import math
    k = 2 ** (math.log2(width / rw) * (1 - m) + math.log2(height / rh) * m)
    panel = next(o for o in hud["children"] if o["name"] == "Panel")
    out = {}
    for o in panel["children"]:
        if o["name"] not in BUTTONS:
            continue
        rt = next(c for c in o["components"] if c["type"] == "RectTransform")
        ax, ay = rt.get("anchorMin", [0.5, 0.5])
        px, py = o.get("position", [0, 0])
        sw, sh = rt["sizeDelta"]
        cx, cy = ax * width + px * k, height - (ay * height + py * k)  # screen y runs down
        out[o["name"]] = (cx - sw * k / 2, cy - sh * k / 2, sw * k, sh * k, k)
    return out


def canvas_scale(canvas, width, height):
    import math
    rw, rh = canvas["referenceSize"]
    m = canvas.get("matchWidthOrHeight", 0.5)
    return 2 ** (math.log2(width / rw) * (1 - m) + math.log2(height / rh) * m)


def ui_rects(scene, width, height):
    """Every object of the scene's screen canvases, laid out as the engine does (a rectangle between
    its anchors in its parent's, grown by its size, placed by its pivot and position), as screen
    rectangles (x, y, w, h, canvas scale) by path. The display has no cut-outs: a safe area is the
    whole screen."""
    with open(os.path.join(SCENES, scene + ".json")) as f:
        objects = json.load(f)["objects"]
    out = {}

    def walk(o, path, parent, k):
        comps = {c["type"]: c for c in o.get("components", [])}
        rect = parent
        if "Canvas" in comps:
            k = canvas_scale(comps["Canvas"], width, height)
            rect = (0, 0, width / k, height / k)
        elif "RectTransform" in comps:
            rt = comps["RectTransform"]
            amin, amax = rt.get("anchorMin", [0.5, 0.5]), rt.get("anchorMax", [0.5, 0.5])
            pivot, size = rt.get("pivot", [0.5, 0.5]), rt.get("sizeDelta", [100, 100])
            pos = o.get("position", [0, 0])
            px, py, pw, ph = parent
            x0, y0 = px + amin[0] * pw, py + amin[1] * ph
            x1, y1 = px + amax[0] * pw, py + amax[1] * ph
            w, h = x1 - x0 + size[0], y1 - y0 + size[1]
            cx, cy = x0 + (x1 - x0) * pivot[0] + pos[0], y0 + (y1 - y0) * pivot[1] + pos[1]
            rect = (cx - w * pivot[0], cy - h * pivot[1], w, h)
        if k:
            x, y, w, h = rect
            out[path] = (x * k, height - (y + h) * k, w * k, h * k, k)  # screen y runs down
        for c in o.get("children", []):
            walk(c, path + "/" + c["name"], rect, k)

    for o in objects:
        walk(o, "/" + o["name"], (0, 0, width, height), None)
    return out


def brass(p):
    r, g, b = p
    return r > 90 and r > b + 30 and g > b


def luminance(p):
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]


def check_buttons(game, shot, width, height, what, rects, rim, undo_tint=1, offset=(0, 0)):
    """Each button wholly on the screen, and both of its brass rims seen where its layout puts them
    (`rim(width, scale)`: how far in from the button's edge the middle of its rim lies; `undo_tint`:
    what a tinted button's pixels are multiplied by first)."""
    for name, (x, y, bw, bh, k) in rects.items():
        if x < 0 or y < 0 or x + bw > width or y + bh > height:
            raise w.Failure(f"{what}: {name} at {x:.0f},{y:.0f} {bw:.0f}x{bh:.0f} leaves the {width}x{height} screen")
        inset = rim(bw, k)
        mid = y + bh / 2
        for edge in ((x + inset, mid), (x + bw - inset, mid)):
            # Within two pixels: on a small screen the rim is under two pixels wide.
            near = [game.pixel(shot, (edge[0] + d + offset[0], edge[1] + offset[1])) for d in (-2, -1, 0, 1, 2)]
            if not any(brass(tuple(min(255, c * undo_tint) for c in p)) for p in near):
                raise w.Failure(f"{what}: the rim of {name} at {edge[0]:.0f},{edge[1]:.0f} is {near}, not brass")


def check_lit(game, shot, width, height, what, offset=(0, 0), across=(0.1, 0.7)):
    """Lit: across the middle of the picture (left of the item bar in a room) the light rises and
    falls in many steps."""
    values = set()
    lo, hi = 255, 0
    for j in range(8):
        for i in range(24):
            px = (across[0] + (across[1] - across[0]) * i / 23) * width
            py = (0.2 + 0.5 * j / 7) * height
            v = luminance(game.pixel(shot, (px + offset[0], py + offset[1])))
            values.add(int(v))
            lo, hi = min(lo, v), max(hi, v)
    if hi - lo < 40 or len(values) < 25:
        raise w.Failure(f"{what}: the picture is not lit (luminance {lo:.0f}..{hi:.0f}, {len(values)} levels)")


def check_room(game, shot, width, height, what, offset=(0, 0)):
    # The middle of the 3 px brass rim (hud/*.svg, drawn at its own size).
    check_buttons(game, shot, width, height, what, hud_rects(width, height), lambda bw, k: 3 * k, 1, offset)
    check_lit(game, shot, width, height, what, offset)


def settled(game, display, folder, keep_as, check, seconds=8):
    """The first screenshot that passes `check` (the switch's fade and a busy machine may hold the
    picture back a moment); the last failure if none does in time."""
    deadline = time.time() + seconds
    while True:
        shot = display.screenshot()
        try:
            w.not_blank(game, shot)
            check(shot)
            shell.keep(shot, folder, keep_as)
            return shot
        except w.Failure:
            if time.time() > deadline:
                shell.keep(shot, folder, keep_as)
                raise
            time.sleep(0.3)


def walk_rooms(app, work, folder, name, width, height):
    rooms.set_up_game(app, work)
    script = os.path.join(work, "walk.txt")
    with open(script, "w") as f:
        f.write(WALK)
    display = w.Display(width, height)
    game = None
    try:
        game = w.Game(display, app, work, extra=("--scene", "Menu", "--screen", f"{width}x{height}", "--input", script))
        seen = []
        deadline = time.time() + 40
        while len(seen) < 4 and time.time() < deadline:
            entered = []
            for e in game.events("room"):  # a room entered again at once (the game's start) counts once
                if not entered or entered[-1] != e.get("room"):
                    entered.append(e.get("room"))
            if len(entered) > len(seen):
                time.sleep(1.0)  # past the switch's fade
                room = entered[len(seen)]
                settled(game, display, folder, f"{name}_{room}",
                        lambda shot: check_room(game, shot, width, height, f"{name} {room}"))
                seen.append(room)
            time.sleep(0.1)
        if seen != ["room_1", "room_2", "room_3", "room_4"]:
            raise w.Failure(f"{name}: the rooms walked were {seen} (stderr: {game.stderr()})")
    finally:
        if game:
            game.stop()
        display.close()


def make_walk(name, width, height):
    def test(app, work, folder):
        walk_rooms(app, work, folder, name, width, height)
    return test


def test_portrait(app, work, folder):
    """A portrait desktop window: the landscape game letterboxed at its width, the bands black."""
    rooms.set_up_game(app, work)
    script = os.path.join(work, "walk.txt")
    with open(script, "w") as f:
        f.write(WALK.split("tap @/HUD")[0] + "wait 3\n")
    display = w.Display(720, 1280)
    game = None
    try:
        game = w.Game(display, app, work, extra=("--scene", "Menu", "--screen", "720x1280", "--input", script))
        w.wait_for("the hall", lambda: game.events("room"), w.SCENE_SWITCH_WAIT)
        time.sleep(1.0)
        game.refresh_geometry()
        band = (1280 - 405) // 2

        def letterboxed(shot):
            for y in (20, band - 20, band + 405 + 20, 1260):
                for x in (20, 360, 700):
                    if sum(game.pixel(shot, (x, y))) > 24:
                        raise w.Failure(f"portrait: {x},{y} is {game.pixel(shot, (x, y))}, not the letterbox")
            check_room(game, shot, 720, 405, "portrait room_1", offset=(0, band))
        settled(game, display, folder, "portrait_room_1", letterboxed)
    finally:
        if game:
            game.stop()
        display.close()


# The shell's scenes, each started on its own (the menu's managers, and so its popups, not there):
# their buttons, drawn with ui/button.svg stretched over each (the middle of its rim 3 of its 240
# pixels in). Continue is tinted half grey on a first start, its rim too.
SHELL = {
    "Menu": ("/MenuCanvas/SafeArea/UI/", ["buContinue", "buNewGame", "buTutorial", "buSetting", "buMoregame",
                                          "buLikeUs", "GemBoard"]),
    "End": ("/EndCanvas/SafeArea/", ["buLikeMe", "buMoreGame", "buSetting"]),
    "Trailer": ("/FilmCanvas/SafeArea/", ["buSkip"]),
}
GREY = {"buContinue"}


def shell_scene(app, work, folder, scene, name, width, height):
    prefix, buttons = SHELL[scene]
    display = w.Display(width, height)
    game = None
    try:
        game = w.Game(display, app, work, extra=("--scene", scene, "--screen", f"{width}x{height}"))
        layout = ui_rects(scene, width, height)
        what = f"{name} {scene}"

        def check(shot):
            for tint, names in ((1, [b for b in buttons if b not in GREY]), (2, [b for b in buttons if b in GREY])):
                check_buttons(game, shot, width, height, what, {b: layout[prefix + b] for b in names},
                              lambda bw, k: bw * 3 / 240, tint)
            check_lit(game, shot, width, height, what, across=(0.05, 0.95))
        # The menu's buttons come after its loading bar.
        settled(game, display, folder, f"{name}_{scene.lower()}", check, seconds=15)
    finally:
        if game:
            game.stop()
        display.close()


def make_shell(scene, name, width, height):
    def test(app, work, folder):
        shell_scene(app, work, folder, scene, name, width, height)
    return test


TESTS = {f"rooms_{n}": make_walk(n, wd, ht) for n, wd, ht in SHAPES}
TESTS.update({f"{scene.lower()}_{n}": make_shell(scene, n, wd, ht) for scene in SHELL for n, wd, ht in SHAPES})
TESTS["portrait"] = test_portrait


if __name__ == "__main__":
    sys.exit(w.run_cli(TESTS, "hh-layout-window-", with_keep=True))
