#!/usr/bin/env python3
"""Window tests of the game's shell: the menu, the settings popup over it and the ending as a player
sees them in a real window, and a real click on new game that reaches the opening film.

Built on the window harness (window_test.py): a private Xvfb, the game in its window, screenshots
with ImageMagick and clicks with xdotool. Exit status 77 means a tool is missing and the test is
skipped. With --keep DIR the screenshots are left there as PPM files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as w  # noqa: E402

# Logical screen pixels of the shipped scenes (canvas 1280x720, one unit a pixel).
BUTTON_FILL = (0x27, 0x20, 0x2C)     # the dark button plate halfway down (ui/button.svg)
MENU_NEW_GAME = (640, 422)              # the button's centre
MENU_NEW_GAME_FILL = (500, 422)         # inside the button, away from its caption
MENU_SETTINGS = (420, 630)
MENU_CONTINUE_FILL = (500, 330)         # grey on a first start: half the fill
SETTINGS_PANEL = (300, 600)             # inside the settings panel, between its buttons
SETTINGS_MUSIC_FILL = (350, 230)        # the music toggle, white while music plays
PANEL_FILL = (0x1B, 0x18, 0x21)
END_RATE_US_FILL = (480, 440)
FILM_SKIP_FILL = (1092, 48)


def keep(shot, folder, name):
    if not folder:
        return
    width, height, rgb = shot
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + rgb)


def start(display, app, work, scene):
    return w.Game(display, app, work, extra=("--scene", scene))


def shown(game, point, colour, what, seconds=10):
    """Waits until `colour` is at `point` and returns that screenshot."""
    last = [None]

    def ready():
        shot = game.display.screenshot()
        last[0] = game.pixel(shot, point)
        return shot if w.near(last[0], colour, 10) else None
    try:
        return w.wait_for(what, ready, seconds)
    except w.Failure as e:
        raise w.Failure(f"{e}: {point} is {last[0]}, expected {colour} (stderr: {game.stderr()})")


def menu_ready(game):
    # The loading bar runs first; the buttons come after it.
    return shown(game, MENU_NEW_GAME_FILL, BUTTON_FILL, "the menu's buttons")


def test_menu(app, work, folder):
    """The menu after its loading bar: not blank, the buttons drawn, continue grey on a first start."""
    display = w.Display(1280, 720)
    game = None
    try:
        game = start(display, app, work, "Menu")
        shot = menu_ready(game)
        w.not_blank(game, shot)
        grey = tuple(c // 2 for c in BUTTON_FILL)
        got = game.pixel(shot, MENU_CONTINUE_FILL)
        if not w.near(got, grey, 6):
            raise w.Failure(f"continue is {got}, expected the grey {grey} of a first start")
        keep(shot, folder, "menu")
    finally:
        if game:
            game.stop()
        display.close()


def test_settings_over_menu(app, work, folder):
    """A real click on settings: the popup's panel over the darkened menu."""
    display = w.Display(1280, 720)
    game = None
    try:
        game = start(display, app, work, "Menu")
        before = menu_ready(game)
        game.click_at(MENU_SETTINGS)
        shot = shown(game, SETTINGS_PANEL, PANEL_FILL, "the settings panel")
        w.not_blank(game, shot)
        # The popup fades in: the toggle reaches its colour a moment after the panel is seen.
        shot = shown(game, SETTINGS_MUSIC_FILL, BUTTON_FILL, "the music toggle")
        # Around the panel the menu is still there, only darker.
        edge = (100, 400)
        a, b = game.pixel(before, edge), game.pixel(shot, edge)
        if not sum(b) < sum(a) or sum(b) == 0 and sum(a) == 0:
            raise w.Failure(f"the menu beside the panel is {b}, it was {a}: not darkened")
        if not [e for e in game.events("popup_shown") if e.get("popup") == "setting"]:
            raise w.Failure("no popup_shown for the settings in the trace")
        keep(shot, folder, "settings_over_menu")
    finally:
        if game:
            game.stop()
        display.close()


def test_ending(app, work, folder):
    """The ending scene: not blank, its buttons drawn."""
    display = w.Display(1280, 720)
    game = None
    try:
        game = start(display, app, work, "End")
        shot = shown(game, END_RATE_US_FILL, BUTTON_FILL, "the ending's buttons")
        w.not_blank(game, shot)
        keep(shot, folder, "ending")
    finally:
        if game:
            game.stop()
        display.close()


def test_new_game_reaches_the_film(app, work, folder):
    """A real click on new game on a first start: the opening film's scene is loaded and drawn."""
    display = w.Display(1280, 720)
    game = None
    try:
        game = start(display, app, work, "Menu")
        menu_ready(game)
        game.click_at(MENU_NEW_GAME)
        clicks = w.wait_for("the click in the trace", lambda: game.events("click"))
        if not clicks[0].get("object", "").endswith("/buNewGame"):
            raise w.Failure(f"the click went to {clicks[0]}")
        w.wait_for("the film's scene", lambda: [e for e in game.events("scene") if e.get("name") == "Trailer"], w.SCENE_SWITCH_WAIT)
        shot = shown(game, FILM_SKIP_FILL, BUTTON_FILL, "the film's skip button once the cover lifts")
        w.not_blank(game, shot)
        save = os.path.join(work, "data", "Resources", "VLMR2", "Data", "PlayerData.xml")
        if not os.path.exists(save):
            raise w.Failure("no save file after a new game")
        keep(shot, folder, "film")
    finally:
        if game:
            game.stop()
        display.close()


def test_link_opener_gets_no_secret(app, work, folder):
    """A real tap on "like us" starts the link opener, which gets none of the game's settings: the save
    key and the mail password given to the game in its environment stay in the game's process, and
    what the game set only while its window opened is gone again."""
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    seen = os.path.join(work, "opener.txt")
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write(f"#!/bin/sh\nenv > '{seen}.part'\necho \"ARGUMENT=$1\" >> '{seen}.part'\nmv '{seen}.part' '{seen}'\n")
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    script = os.path.join(work, "like.txt")
    with open(script, "w") as f:
        f.write("until @/MenuCanvas/SafeArea/UI/buLikeUs\nframes 30\ntap @/MenuCanvas/SafeArea/UI/buLikeUs\n")
    display = w.Display(1280, 720)
    display.env["PATH"] = bin_dir + os.pathsep + display.env.get("PATH", "")
    display.env["HOLLOW_HOUSE_SAVE_KEY"] = "SENTINEL-save-key-0123456789"
    display.env["HOLLOW_HOUSE_MAIL_PASSWORD"] = "SENTINEL-mail-password"
    game = None
    try:
        game = w.Game(display, app, work, extra=("--scene", "Menu", "--input", script))
        try:
            w.wait_for("the link opener to run", lambda: os.path.exists(seen), 20)
        except w.Failure as e:
            raise w.Failure(f"{e} (stderr: {game.stderr()})")
        with open(seen) as f:
            lines = f.read().splitlines()
        leaked = [line.split("=", 1)[0] for line in lines if line.startswith("HOLLOW_HOUSE_") or "SENTINEL" in line]
        if leaked:
            raise w.Failure(f"the link opener got {', '.join(leaked)}")
        argument = [line for line in lines if line.startswith("ARGUMENT=")]
        urls = [e.get("url") for e in game.events("url")]
        if not argument or not urls or argument[0] != "ARGUMENT=" + urls[-1]:
            raise w.Failure(f"the opener was given {argument}, the trace says {urls}")
        if not any(line.startswith("DISPLAY=") for line in lines):
            raise w.Failure("the rest of the environment did not reach the opener")
        # What the game set only while its window opened is the user's own again for the opener.
        for name in ("XCOMPOSEFILE", "DBUS_SESSION_BUS_ADDRESS"):
            got = [line.split("=", 1)[1] for line in lines if line.startswith(name + "=")]
            want = [display.env[name]] if name in display.env else []
            if got != want:
                raise w.Failure(f"the link opener got {name}={got}, the game was given {want}")
    finally:
        if game:
            game.stop()
        display.close()


TESTS = {"link_opener_gets_no_secret": test_link_opener_gets_no_secret, "menu": test_menu, "settings_over_menu": test_settings_over_menu, "ending": test_ending,
         "new_game_reaches_the_film": test_new_game_reaches_the_film}


if __name__ == "__main__":
    sys.exit(w.run_cli(TESTS, "hh-shell-window-", with_keep=True))
