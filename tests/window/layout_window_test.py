#!/usr/bin/env python3
"""Window tests of the layout: every room of the house and the menu, ending and film at three screen
shapes, and a portrait window. In each room every button of the heads-up display must be drawn whole
on screen where its anchors put it (both of its rims are seen), and the room must be lit: its picture
a gradient of light, not one flat colour. A portrait window shows the game letterboxed.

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
HUD = os.path.join(HERE, "..", "..", "content", "scenes", "Gameplay", "hud.json")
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


def brass(p):
    r, g, b = p
    return r > 90 and r > b + 30 and g > b


def luminance(p):
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]


def check_room(game, shot, width, height, what, offset=(0, 0)):
    for name, (x, y, bw, bh, k) in hud_rects(width, height).items():
        if x < 0 or y < 0 or x + bw > width or y + bh > height:
            raise w.Failure(f"{what}: {name} at {x:.0f},{y:.0f} {bw:.0f}x{bh:.0f} leaves the {width}x{height} screen")
        inset = 3 * k  # the middle of the 3 px brass rim (hud/*.svg)
        mid = y + bh / 2
        for edge in ((x + inset, mid), (x + bw - inset, mid)):
            # Within two pixels: on a small screen the rim is under two pixels wide.
            near = [game.pixel(shot, (edge[0] + d + offset[0], edge[1] + offset[1])) for d in (-2, -1, 0, 1, 2)]
            if not any(brass(p) for p in near):
                raise w.Failure(f"{what}: the rim of {name} at {edge[0]:.0f},{edge[1]:.0f} is {near}, not brass")
    # Lit: across the middle of the room the light rises and falls in many steps.
    values = set()
    lo, hi = 255, 0
    for j in range(8):
        for i in range(24):
            px = (0.1 + 0.6 * i / 23) * width
            py = (0.2 + 0.5 * j / 7) * height
            v = luminance(game.pixel(shot, (px + offset[0], py + offset[1])))
            values.add(int(v))
            lo, hi = min(lo, v), max(hi, v)
    if hi - lo < 40 or len(values) < 25:
        raise w.Failure(f"{what}: the room is not lit (luminance {lo:.0f}..{hi:.0f}, {len(values)} levels)")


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


TESTS = {f"rooms_{n}": make_walk(n, wd, ht) for n, wd, ht in SHAPES}
TESTS["portrait"] = test_portrait


if __name__ == "__main__":
    sys.exit(w.run_cli(TESTS, "hh-layout-window-", with_keep=True))
