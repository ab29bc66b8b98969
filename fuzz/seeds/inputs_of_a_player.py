#!/usr/bin/env python3
"""Writes the seeds of the full world's input target (fuzz/inputs_in_a_full_world.cpp): the player's gestures
that meet what the world holds (the chest of 1,000 items open, the crowd, the journal full, the server windows,
the paperdoll) and the gestures that end or leave the world. Run from anywhere; it writes next to itself.

An input is a run of gestures: a kind byte, then its bytes. A point is three bytes: the first picks a window of
the gump list (a multiple of 4: the whole screen), the next two the place in it (x and y in 256ths). The
points here are of the whole screen (1024 x 736 once the player's layout is open): the chest's window at 64,
64, the paperdoll at 645, 60, the journal at 200, 180, the large server window at 570, 330."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "inputs_in_a_full_world")
W, H = 1024, 736

CLICK, DOUBLE, RIGHT, DRAG, RIGHT_DRAG, REST, WHEEL, KEY, KEY_MODS, TEXT, FOCUS, RESIZE, OTHER = range(13)
# Indexes of the target's table of keys.
ENTER, ESCAPE, BACKSPACE, TAB, SPACE, RIGHT_ARROW, LEFT_ARROW, DOWN_ARROW, UP_ARROW = range(9)
HOME, PAGE_UP, DELETE, END, PAGE_DOWN, INSERT = range(9, 15)
F = {n: 14 + n for n in range(1, 13)}
KEY_Q, KEY_V = 39, 41
CTRL, SHIFT, ALT = 1, 2, 4


def at(x, y):
    return [0, x * 256 // W, y * 256 // H]


CHEST_ITEM = at(164, 164)
CHEST_EDGE = at(70, 68)
PAPERDOLL = at(775, 210)
JOURNAL = at(352, 330)
JOURNAL_TITLE = at(352, 185)
WORLD = at(320, 100)
ENTRY = at(600, 620)
MENUBAR = [at(x, 12) for x in range(20, 600, 40)]


def text(s):
    b = s.encode()
    return [TEXT, len(b) - 1] + list(b)


SEEDS = {
    "close_box": [OTHER, 0],
    "double_click_in_the_chest": [DOUBLE] + CHEST_ITEM + [OTHER, 5],
    "chest_item_to_the_world": [DRAG] + CHEST_ITEM + [3] + WORLD + [OTHER, 7],
    "chest_item_to_the_paperdoll": [DRAG] + CHEST_ITEM + [2] + PAPERDOLL,
    "chest_item_to_the_journal": [DRAG] + CHEST_ITEM + [2] + JOURNAL,
    "chest_item_back_into_the_chest": [DRAG] + CHEST_ITEM + [3] + at(180, 170),
    "chest_window_moved_far": [DRAG] + CHEST_EDGE + [3, 0, 250, 250],
    "journal_moved_by_its_title": [DRAG] + JOURNAL_TITLE + [3] + at(100, 40),
    "speech_then_enter": text("hail, crowd of the road") + [KEY, ENTER, 0],
    "a_long_speech_line": text("x" * 24) * 12 + [KEY, ENTER, 0],
    "escape_and_help": [KEY, ESCAPE, 0, KEY, F[1], 0, OTHER, 3, KEY, ESCAPE, 0],
    "macros": [KEY, F[2], 0, KEY, F[3], 0, KEY, F[4], 0],
    "walk_by_arrows": [KEY, UP_ARROW, 3, KEY, LEFT_ARROW, 3, KEY, PAGE_DOWN, 3],
    "recall_and_paste": [KEY_MODS, KEY_Q, CTRL, 3, KEY_MODS, KEY_V, CTRL, 0, KEY, ENTER, 0],
    "full_screen_and_back": [KEY_MODS, ENTER, ALT, 0, KEY_MODS, ENTER, ALT, 0],
    "footsteps_toggle": [KEY_MODS, 200, 9, CTRL | SHIFT, 0],
    "war_mode_held": [KEY, TAB, 3, KEY, TAB, 0],
    "window_resized_large": [RESIZE, 255, 255, OTHER, 2],
    "right_drag_walk": [RIGHT_DRAG] + WORLD + [3] + at(330, 20),
    "menubar_buttons": sum(([CLICK] + p for p in MENUBAR[:12]), []),
    "entry_typed_long_then_enter": [CLICK] + ENTRY + text("y" * 24) * 10 + [KEY, ENTER, 0, KEY, HOME, 0, KEY, END, 0],
    "wheel_over_the_journal": [WHEEL] + JOURNAL + [0x80, WHEEL] + JOURNAL + [0x7F],
    "rest_on_a_chest_item": [REST] + CHEST_ITEM + [7, REST] + PAPERDOLL + [7],
    "journal_pages": [CLICK] + JOURNAL + [KEY, PAGE_UP, 3, KEY, PAGE_DOWN, 3],
    "focus_lost_and_back": [RIGHT] + WORLD + [FOCUS, 0, FOCUS, 1],
    "right_click_on_every_window": sum(([RIGHT, pick, 128, 40] for pick in range(1, 96, 4)), []),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes(b & 0xFF for b in data))


if __name__ == "__main__":
    main()
