#!/usr/bin/env python3
"""Window tests of the house: a room with its heads-up display and a filled inventory bar as a player
sees it in a real window, and a real click on a drawer that opens it.

Built on the window harness (window_test.py). The game is first brought to a known point headless,
from an input script on the same data folder (a new game with two items in the bar, standing in the
hall); the window run then continues that game from the menu with a real click. Exit status 77 means
a tool is missing and the test is skipped. With --keep DIR the screenshots are left there.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as w  # noqa: E402
import shell_window_test as shell  # noqa: E402

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rooms", "scripts", "window_setup.txt")

# Logical screen pixels of the hall (content/scenes/Gameplay.json: 100 pixels per world unit, the
# camera on the room's centre) and of the heads-up canvas (1280x720, one unit a pixel).
MENU_CONTINUE = (640, 330)
HALL_WALL = ((300, 150), (31, 23, 32))            # the dark hall wallpaper, left of the candle
MAIN_DOOR = ((600, 300), (107, 73, 48))           # the door's upper panel
NEXT_BUTTON = ((1060, 640), (43, 36, 47))         # the button's plate
BAR_FRAME = ((1213, 520), (12, 9, 11))               # inside the bar below its slots
SLOT_ICONS = [((1210, 178), (153, 158, 167)),      # slot 0: the iron key's shank, taken first
              ((1210, 290), (152, 103, 61))]      # slot 1: the copper closet key's shank
EMPTY_SLOT = ((1188, 370), (16, 13, 19))           # slot 2: an empty frame
DRAWER = (220, 465)                                       # the hall dresser's top drawer
DRAWER_FRONT = (170, 470)
DRAWER_CLOSED = (103, 70, 46)                      # the drawer's lit front
DRAWER_OPEN = (24, 18, 22)                         # the dark inside of the pulled-out drawer


def set_up_game(app, work):
    """The known point, reached headless on the data folder the window run will use."""
    done = subprocess.run([app, "--headless", "--input", SETUP, "--data-dir", os.path.join(work, "data"),
                           "--trace", os.path.join(work, "setup.jsonl")],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise w.Failure("the headless set-up run failed: " + done.stdout + done.stderr)


def in_the_hall(app, work):
    set_up_game(app, work)
    display = w.Display(1280, 720)
    try:
        game = w.Game(display, app, work, extra=("--scene", "Menu"))
    except Exception:
        display.close()
        raise
    shell.menu_ready(game)
    game.click_at(MENU_CONTINUE)
    w.wait_for("the house's scene", lambda: [e for e in game.events("scene") if e.get("name") == "Gameplay"], w.SCENE_SWITCH_WAIT)
    w.wait_for("the loading popup to go", lambda: [
        e for e in game.events("popup_hidden") if e.get("popup") == "loading"], w.SCENE_SWITCH_WAIT)
    shot = shell.shown(game, HALL_WALL[0], HALL_WALL[1], "the hall once the cover lifts")
    return display, game, shot


def test_room_with_hud(app, work, folder):
    """The hall with the heads-up display: room buttons, the bar with two icons and an empty frame."""
    display, game = None, None
    try:
        display, game, shot = in_the_hall(app, work)
        # The icon tint is applied with the bar's rebuild; give the frame a moment.
        shot = shell.shown(game, SLOT_ICONS[1][0], SLOT_ICONS[1][1], "the closet key in the bar")
        w.not_blank(game, shot)
        w.check_colours(game, shot, [("hall wall", *HALL_WALL), ("main door", *MAIN_DOOR),
                                     ("next-room button", *NEXT_BUTTON), ("inventory bar frame", *BAR_FRAME),
                                     ("iron key in slot 0", *SLOT_ICONS[0]),
                                     ("closet key in slot 1", *SLOT_ICONS[1]), ("empty slot 2", *EMPTY_SLOT)])
        rooms = [e.get("room") for e in game.events("room")]
        if not rooms or rooms[-1] != "room_1":
            raise w.Failure(f"the rooms entered were {rooms}, expected room_1 last")
        shell.keep(shot, folder, "hall_with_hud")
    finally:
        if game:
            game.stop()
        if display:
            display.close()


def test_drawer_click(app, work, folder):
    """A real click on the closed top drawer of the hall dresser opens it."""
    display, game = None, None
    try:
        display, game, shot = in_the_hall(app, work)
        got = game.pixel(shot, DRAWER_FRONT)
        if not w.near(got, DRAWER_CLOSED, 10):
            raise w.Failure(f"the top drawer is {got} before the click, expected closed {DRAWER_CLOSED}")
        game.click_at(DRAWER)
        w.wait_for("the drawer opening in the trace", lambda: [
            e for e in game.events("cabinet") if e.get("id") == "r1_drawer_top" and e.get("open") and e.get("sound")])
        shot = shell.shown(game, DRAWER_FRONT, DRAWER_OPEN, "the open drawer on screen")
        w.not_blank(game, shot)
        shell.keep(shot, folder, "hall_drawer_open")
    finally:
        if game:
            game.stop()
        if display:
            display.close()


TESTS = {"room_with_hud": test_room_with_hud, "drawer_click": test_drawer_click}


if __name__ == "__main__":
    sys.exit(w.run_cli(TESTS, "hh-rooms-window-", with_keep=True))
