#!/usr/bin/env python3
"""Writes the seeds of the full world's message target (fuzz/messages_in_a_full_world.cpp): every kind
of server message the client handles, each at its largest size (a fixed message at its length, a
variable one at the 65,535 bytes its length can say) and aimed at what the world holds
(fuzz/full_world.h): the open chest of 1,000 items and the open backpack, the crowd of 200 mobiles, the
player, the server windows, the open notice board and its posts, the vendor's open shop and its wares,
the house being designed, the course map, the open book. A kind whose cost follows what the server
claims, or what the client holds, goes over the input budget when these are replayed at every fuzz run;
the sweep of the whole world (bench/sweep_in_the_whole_world.cpp) handles each of them there too. Run
from anywhere; it writes next to itself.

An input is the message's id byte, then its bytes after the id (a variable message's after its two
length bytes, which the target writes)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "messages_in_a_full_world")

# What the target's world holds (fuzz/full_world.h).
X, Y, Z = 1500, 1600, 5
PLAYER = 1
BACKPACK = 0x40000012
CHEST = 0x40000020
CHEST_ITEMS = 0x40020000
BACKPACK_ITEMS = 0x40010000
BOOK = BACKPACK_ITEMS + 3
CROWD = 0x00000100
CROWD_COUNT = 200
WINDOW_SERIAL = 0x40000030
LARGE_WINDOW = 0x00010001
BOARD = 0x40000044
POSTS = 0x40040000
VENDOR = 0x00000300
STOCK = 0x40000300
WARES = 0x40700000
HOUSE = 0x40000007
MAP = 0x40000040
# Graphics of the data set.
PILE, WEAPON, SHIRT, HELM, CONTAINER, FOLDED_SHIRT = 0x0F7A, 3568, 0x1517, 0x140A, 0x0E75, 0x2D00

# The most a variable message carries after its id and length.
MOST = 0xFFFF - 3

FIXED = {}  # id: length, from the client's table
LENGTHS = """0B 7 15 9 1B 37 1D 5 20 19 21 8 22 3 23 26 24 7 25 20 27 2 28 5 29 1 2C 2 2D 17 2E 15 2F 10 30 5
38 7 39 9 3E 37 40 201 43 553 44 713 45 5 4E 6 4F 2 54 12 55 1 56 11 57 110 5B 4 65 4 6A 3 6C 19 6D 3 6E 14
70 28 72 5 73 2 76 16 77 17 7B 2 88 66 90 19 93 99 95 9 97 2 99 26 A1 9 A2 9 A3 9 AA 5 AF 13 B5 64 B9 3
BA 6 BB 9 BC 3 C0 36 C4 6 C6 1 C7 49 C8 2 C9 6 CA 6 CB 7 CD 1 D2 25 DC 9""".split()
for i in range(0, len(LENGTHS), 2):
    FIXED[int(LENGTHS[i], 16)] = int(LENGTHS[i + 1])


def u8(v):
    return struct.pack(">B", v & 0xFF)


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def text(s, field):
    b = s.encode("latin-1")[:field]
    return b + b"\0" * (field - len(b))


def wide(s):
    return s.encode("utf-16-be")


def fixed(mid, body):
    """A fixed message: its body cut or padded to the table's length."""
    n = FIXED[mid] - 1
    return bytes([mid]) + (body + b"\0" * n)[:n]


def variable(mid, body, pad=True):
    """A variable message at its largest size: the body, then what fills it up to 65,535 bytes."""
    assert len(body) <= MOST, "0x%02X: %d bytes" % (mid, len(body))
    if pad:
        body += b"\0" * (MOST - len(body))
    return bytes([mid]) + body


def repeated(unit, room):
    """As many whole units as fit in `room` bytes."""
    return unit * (room // len(unit))


def crowd(i):
    return CROWD + i % CROWD_COUNT


def words(n):
    line = "Hear ye, hear ye: the market opens at dawn by the old well. "
    return (line * (n // len(line) + 1))[:n]


SEEDS = {}


def seed(name, data):
    SEEDS[name] = data


# ---- fixed messages, each aimed at the world's objects --------------------------------------------
seed("0b_damage_over_a_mobile", fixed(0x0B, u32(crowd(5)) + u16(0xFFFF)))
seed("15_follow", fixed(0x15, u32(crowd(7)) + u32(PLAYER)))
seed("1b_login_confirm_elsewhere", fixed(0x1B, u32(PLAYER) + u32(0) + u16(0x190) + u16(X + 40) + u16(Y + 40) +
                                          u16(0) + u8(0) + u8(0) + u32(0xFFFFFFFF) + u16(0) + u16(0) + u16(7168) + u16(4096)))
seed("1d_the_open_chest_deleted", fixed(0x1D, u32(CHEST)))
seed("1d_a_mobile_of_the_crowd_deleted", fixed(0x1D, u32(crowd(3))))
seed("20_player_moved_far", fixed(0x20, u32(PLAYER) + u16(0x190) + u8(0) + u16(0) + u8(0) + u16(X + 30) + u16(Y + 30) +
                                  u16(0) + u8(2) + u8(0)))
seed("21_move_rejected", fixed(0x21, u8(0) + u16(X + 3) + u16(Y + 3) + u8(1) + u8(0)))
seed("22_move_acknowledged", fixed(0x22, u8(0) + u8(1)))
seed("23_drag_from_the_chest", fixed(0x23, u16(PILE) + u8(0) + u16(0) + u16(7) + u32(CHEST) + u16(X + 1) + u16(Y + 1) +
                                     u8(Z) + u32(PLAYER) + u16(X) + u16(Y) + u8(Z)))
seed("24_the_chest_opened_again", fixed(0x24, u32(CHEST) + u16(0x3C)))
seed("25_an_item_into_the_open_chest", fixed(0x25, u32(0x40050000) + u16(PILE) + u8(0) + u16(5) + u16(80) + u16(90) +
                                             u32(CHEST) + u16(0)))
seed("27_lift_rejected", fixed(0x27, u8(1)))
seed("28_held_item_reset", fixed(0x28, u32(CHEST_ITEMS + 4)))
seed("29_held_item_done", fixed(0x29, b""))
seed("2c_death_screen", fixed(0x2C, u8(2)))
seed("2d_attributes_of_a_mobile", fixed(0x2D, u32(crowd(2)) + u16(100) + u16(1) + u16(100) + u16(0) + u16(100) + u16(50)))
seed("2e_worn_by_a_mobile", fixed(0x2E, u32(0x40060000) + u16(HELM) + u8(0) + u8(6) + u32(crowd(9)) + u16(0x21)))
seed("2f_combat_notice", fixed(0x2F, u8(0) + u32(crowd(1)) + u32(PLAYER)))
seed("30_attack_target", fixed(0x30, u32(crowd(11))))
seed("38_pathfinding_far", fixed(0x38, u16(X + 40) + u16(Y - 40) + u16(0)))
seed("38_pathfinding_into_the_building", fixed(0x38, u16(X + 6) + u16(Y + 6) + u16(10)))
seed("39_group_notice", fixed(0x39, u8(1) + u32(crowd(4)) + u16(0) + u8(0)))
for mid in (0x3E, 0x40, 0x43, 0x44, 0x45, 0x57, 0xBB, 0xC9, 0xCA, 0x6A):
    seed("%02x_read_and_dropped" % mid, fixed(mid, bytes(range(256)) * 4))
seed("4e_personal_light", fixed(0x4E, u32(crowd(6)) + u8(30)))
seed("4f_global_light", fixed(0x4F, u8(31)))
seed("54_sound_at_a_place", fixed(0x54, u8(1) + u16(0x2A) + u16(0) + u16(X + 2) + u16(Y + 2) + u16(0)))
seed("55_login_complete_again", fixed(0x55, b""))
seed("56_map_pin", fixed(0x56, u32(0x40000040) + u8(1) + u8(0) + u16(100) + u16(100)))
seed("5b_game_time", fixed(0x5B, u8(23) + u8(59) + u8(59)))
seed("65_weather_at_its_most", fixed(0x65, u8(1) + u8(0xFF) + u8(0xFF)))
seed("6c_target_cursor", fixed(0x6C, u8(0) + u32(0x11) + u8(0)))
seed("6d_music", fixed(0x6D, u16(5)))
seed("6e_animation_of_a_mobile", fixed(0x6E, u32(crowd(8)) + u16(12) + u16(0xFFFF) + u16(0xFFFF) + u8(1) + u8(1) + u8(0)))
seed("70_effect_from_a_mobile", fixed(0x70, u8(0) + u32(crowd(12)) + u32(PLAYER) + u16(0x36D4) + u16(X + 5) +
                                      u16(Y + 5) + u8(Z) + u16(X) + u16(Y) + u8(Z) + u8(7) + u8(0) + u8(1) + u8(1)))
seed("72_war_mode", fixed(0x72, u8(1) + u8(0) + u8(0x32) + u8(0)))
seed("73_ping", fixed(0x73, u8(1)))
seed("76_map_bounds", fixed(0x76, u16(X) + u16(Y) + u16(0) + u8(0) + u16(0) + u16(0) + u16(7168) + u16(4096)))
seed("77_a_mobile_moved_far", fixed(0x77, u32(crowd(15)) + u16(0x190) + u16(X + 60) + u16(Y + 60) + u8(Z) + u8(3) +
                                    u16(0) + u8(0) + u8(1)))
seed("7b_effect_sequence", fixed(0x7B, u8(0)))
seed("88_paperdoll_of_another", fixed(0x88, u32(crowd(20)) + text("A mobile of the crowd, " * 3, 60) + u8(3)))
seed("90_map_of_the_largest_size", fixed(0x90, u32(0x40000041) + u16(0x139D) + u16(0) + u16(0) + u16(7168) + u16(4096) +
                                         u16(0xFFFF) + u16(0xFFFF)))
seed("93_book_header", fixed(0x93, u32(BACKPACK_ITEMS + 3) + u8(1) + u8(1) + u16(0xFFFF) + text("A title", 60) +
                             text("An author", 30)))
seed("95_hue_picker", fixed(0x95, u32(CHEST_ITEMS + 1) + u16(0) + u16(PILE)))
seed("97_forced_step", fixed(0x97, u8(3)))
seed("99_multi_placement", fixed(0x99, u8(1) + u32(0x12) + u8(0) + u32(0) * 3 + u16(0x13EC) + u16(0) * 3))
for mid in (0xA1, 0xA2, 0xA3):
    seed("%02x_attribute_of_a_mobile" % mid, fixed(mid, u32(crowd(mid)) + u16(0xFFFF) + u16(1)))
seed("aa_current_combatant", fixed(0xAA, u32(crowd(21))))
seed("af_death_of_a_mobile", fixed(0xAF, u32(crowd(22)) + u32(0x40070000) + u32(0)))
# The corpse a death names by its serial may be any item: here one in the backpack.
seed("af_death_whose_corpse_is_a_plain_item", fixed(0xAF, u32(crowd(22)) + u32(BACKPACK_ITEMS) + u32(0)))
seed("b5_one_byte", fixed(0xB5, b"\x01" * 63))
seed("b9_feature_flags", fixed(0xB9, u16(0xFFFF)))
seed("ba_pointer_arrow", fixed(0xBA, u8(1) + u16(X + 10) + u16(Y + 10)))
seed("bc_season", fixed(0xBC, u8(2) + u8(1)))
seed("c0_hued_effect", fixed(0xC0, u8(3) + u32(crowd(30)) + u32(0) + u16(0x3728) + u16(X) + u16(Y) + u8(Z) + u16(X) +
                             u16(Y) + u8(Z) + u8(10) + u8(30) + u16(0) + u8(0) + u8(0) + u32(0x21) + u32(2)))
seed("c4_marked_mobile", fixed(0xC4, u32(crowd(31)) + u8(1)))
seed("c6_map_check", fixed(0xC6, b""))
seed("c7_particle_effect", fixed(0xC7, u8(3) + u32(crowd(32)) + u32(0) + u16(0x3728) + u16(X) + u16(Y) + u8(Z) +
                             u16(X) + u16(Y) + u8(Z) + u8(10) + u8(30) + u16(0) + u8(0) + u8(0) + u32(0x21) + u32(2) +
                             u16(0x1388) + u16(0x1389) + u16(0x138A) + u32(crowd(32)) + u8(3) + u16(0xFFFF)))
seed("c8_update_range_least", fixed(0xC8, u8(4)))
seed("cb_queue_count", fixed(0xCB, u8(1) + u16(0xFFFF) + u8(0) + u8(0) + u8(0)))
seed("cd_ignored", fixed(0xCD, b""))
seed("d2_a_mobile_moved", fixed(0xD2, u32(crowd(33)) + u16(0x191) + u16(X - 4) + u16(Y + 4) + u8(Z) + u8(1) + u16(0) +
                                u8(0) + u8(3)))
seed("dc_property_list_revision", fixed(0xDC, u32(CHEST_ITEMS + 9) + u32(0x7FFFFFFF)))

# ---- variable messages at their largest size ------------------------------------------------------
seed("11_status_of_the_player", variable(0x11, u32(PLAYER) + text("Player", 30) + u16(80) + u16(100) + u8(1) + u8(6) +
                                         u8(0) + u16(60) * 7 + u32(1234) + u16(30) + u16(150)))
seed("11_status_of_a_mobile", variable(0x11, u32(crowd(3)) + text("Crowd 3", 30) + u16(80) + u16(100) + u8(0) + u8(0)))
for mid in (0x16, 0x17):
    entries = b"".join(u16(f) + u8(1 + f % 3) for f in range(1, (MOST - 6) // 3 + 1))
    seed("%02x_flags_of_a_mobile" % mid, variable(mid, u32(crowd(mid)) + u16(0xFFFF) + entries))
    seed("%02x_flags_of_the_player" % mid, variable(mid, u32(PLAYER) + u16(0xFFFF) + entries))
seed("1a_world_item", variable(0x1A, u32(0x40080000 | 0x80000000) + u16(0x8000 | PILE) + u8(1) + u16(0xFFFF) +
                              u16(0x8000 | (X + 1)) + u16(0xC000 | (Y - 1)) + u8(3) + u8(Z) + u16(0x21) + u8(0x20)))
seed("1c_ascii_speech_of_a_mobile", variable(0x1C, u32(crowd(40)) + u16(0x190) + u8(0) + u16(0x34) + u16(3) +
                                             text("Crowd 40", 30) + words(MOST - 44).encode() + b"\0"))
seed("1c_ascii_system_text", variable(0x1C, u32(0xFFFFFFFF) + u16(0xFFFF) + u8(0) + u16(0x34) + u16(3) +
                                      text("System", 30) + words(MOST - 44).encode() + b"\0"))
for mid in (0x31, 0x3F, 0x69):
    seed("%02x_read_and_dropped" % mid, variable(mid, (bytes(range(256)) * 256)[:MOST]))
skills = b"".join(u16(n) + u16(1000) + u16(1000) + u8(0) + u16(1000) for n in range(1, 200))
seed("3a_skills_with_caps", variable(0x3A, u8(2) + skills))
names = b"".join(u8(1) + u16(40) + b"W" * 40 for _ in range(1500))
seed("3a_skill_names", variable(0x3A, u8(0xFE) + u16(1500) + names))
seed("3b_shop_done", variable(0x3B, u32(crowd(41)) + u8(0)))
# 3,448 items into the chest open on the screen: as many as one message holds.
records = b"".join(u32(0x40090000 + i) + u16((PILE, WEAPON, FOLDED_SHIRT)[i % 3]) + u8(0) + u16(1 + i % 9) +
                   u16(45 + i * 37 % 110) + u16(66 + i * 23 % 74) + u32(CHEST) + u16(0) for i in range(3448))
seed("3c_items_into_the_open_chest", variable(0x3C, u16(3448) + records))
# The chest's own 1,000 items sent again, moved.
records = b"".join(u32(CHEST_ITEMS + i) + u16(PILE) + u8(0) + u16(2) + u16(50 + i % 90) + u16(70 + i % 60) + u32(CHEST) +
                   u16(0x21) for i in range(1000))
seed("3c_the_chests_items_again", variable(0x3C, u16(1000) + records))
for mid in (0x41, 0x42, 0x92, 0x94):
    seed("%02x_patch_without_an_edit_server" % mid, variable(mid, u32(7) + u32(0) + bytes(range(256)) * 255))
pages = b"".join(u16(p) + u16(8) + (b"A line of a book\0" * 8) for p in range(1, 400))
seed("66_book_pages", variable(0x66, u32(BACKPACK_ITEMS + 3) + u16(399) + pages))
seed("6f_trade_with_a_mobile", variable(0x6F, u8(0) + u32(crowd(42)) + u32(0x400A0000) + u32(0x400A0001) + u8(1) +
                                       text("Crowd 42", 30)))
board = u8(2) + u32(0x400B0000) + u32(0x400B0001) + u8(30) + b"P" * 29 + b"\0" + u8(60) + b"S" * 59 + b"\0" + \
    u8(30) + b"T" * 29 + b"\0" + u16(0) + u16(0) + u8(255) + b"".join(u8(200) + b"L" * 199 + b"\0" for _ in range(300))
seed("71_board_message", variable(0x71, board))
buy = b"".join(u32(1000 + i) + u8(120) + b"N" * 119 + b"\0" for i in range(255))
seed("74_buy_list_of_the_chest", variable(0x74, u32(CHEST) + u8(255) + buy))
worn = b"".join(u32(0x400C0000 + i) + u16(0x8000 | (SHIRT if i % 2 else HELM)) + u8(1 + i % 24) + u16(0x21 + i % 50)
                for i in range((MOST - 26) // 9))
seed("78_a_mobile_wearing_all_a_message_holds", variable(0x78, u32(0x000007F0) + u16(0x190) + u16(X + 2) + u16(Y - 2) +
                                                         u8(Z) + u8(2) + u16(0) + u8(0) + u8(1) + worn + u32(0)))
seed("78_a_mobile_of_the_crowd_again", variable(0x78, u32(crowd(43)) + u16(0x190) + u16(X + 2) + u16(Y - 2) + u8(Z) +
                                                u8(2) + u16(0) + u8(0) + u8(1) + worn + u32(0)))
picker = u32(0x400D0000) + u16(7) + u8(255) + b"T" * 255 + u8(255) + \
    b"".join(u16(PILE) + u16(0x21) + u8(250) + b"E" * 250 for _ in range(255))
seed("7c_picker", variable(0x7C, picker))
seed("89_corpse_equipment", variable(0x89, u32(0x40000005) + b"".join(u8(1 + i % 24) + u32(0x400E0000 + i) for i in range(40)) + u8(0)))
seed("8b_sign", variable(0x8B, u32(0x400F0000) + u16(0x64) + u16(30000) + b"C" * 29999 + b"\0" + u16(35000) +
                         (words(34999)).encode() + b"\0"))
seed("98_name_of_a_mobile", variable(0x98, u32(crowd(44)) + b"N" * 29 + b"\0"))
seed("9a_ascii_prompt", variable(0x9A, u32(PLAYER) + u32(7) + u32(0) + words(MOST - 13).encode() + b"\0"))
sell = b"".join(u32(CHEST_ITEMS + i % 1000) + u16(PILE) + u16(0) + u16(1) + u16(10) + u16(60) + b"D" * 59 + b"\0"
                for i in range(MOST // 74))
seed("9e_sell_list_of_the_chests_items", variable(0x9E, u32(crowd(45)) + u16(0xFFFF) + sell))
seed("a6_tip_of_the_largest_size", variable(0xA6, u8(0) + u32(1) + u16(MOST - 7) + words(MOST - 7).encode()))
seed("ab_string_query", variable(0xAB, u32(PLAYER) + u16(3) + u16(30000) + b"Q" * 30000 + u8(1) + u8(2) + u32(0xFFFFFFFF) +
                                 u16(30000) + b"D" * 30000))
seed("ae_speech_of_a_mobile_of_the_crowd", variable(0xAE, u32(crowd(46)) + u16(0x190) + u8(0) + u16(0x34) + u16(3) +
                                                    text("ENU", 4) + text("Crowd 46", 30) +
                                                    wide(words((MOST - 48) // 2 - 1)) + u16(0)))
seed("ae_system_text", variable(0xAE, u32(0xFFFFFFFF) + u16(0xFFFF) + u8(0) + u16(0x34) + u16(3) + text("ENU", 4) +
                                text("System", 30) + wide(words((MOST - 48) // 2 - 1)) + u16(0)))


def server_window(window, x, y, layout, lines):
    body = u32(WINDOW_SERIAL) + u32(window) + u32(x) + u32(y) + u16(len(layout) + 1) + layout.encode() + b"\0"
    body += u16(len(lines)) + b"".join(u16(len(line)) + wide(line) for line in lines)
    return variable(0xB0, body, pad=False)


def compressed_window(window, x, y, layout, lines):
    raw = layout.encode()
    packed = zlib.compress(raw, 9)
    body = u32(WINDOW_SERIAL) + u32(window) + u32(x) + u32(y) + u32(len(packed) + 4) + u32(len(raw)) + packed
    records = b"".join(u16(len(line)) + wide(line) for line in lines)
    packed_lines = zlib.compress(records, 9)
    body += u32(len(lines)) + u32(len(packed_lines) + 4) + u32(len(records)) + packed_lines
    return variable(0xDD, body, pad=False)


def fill_layout(unit, room):
    return repeated(unit, room)


# A window of the largest plain layout: framed text areas and entries over the world's other windows.
seed("b0_the_largest_window", server_window(0x20001, 0, 0, fill_layout(
    "{resizepic 0 0 9200 640 480}{htmlgump 10 10 620 460 0 1 1}{textentry 10 10 300 20 0 1 0}", MOST - 300),
    ["<B>Words</B> " * 10]))
seed("b0_the_large_window_again", server_window(LARGE_WINDOW, 40, 40, fill_layout("{gumppic 0 0 5000}{text 10 10 0 0}",
                                                                                   MOST - 200), ["Again"]))
seed("b0_a_long_text_in_an_area", server_window(0x20002, 20, 20, "{htmlgump 0 0 600 440 0 1 1}",
                                                [words((MOST - 100) // 2)]))
seed("dd_the_largest_compressed_window", compressed_window(0x20003, 0, 0, "{htmlgump 0 0 640 480 0 1 1}" * 30000,
                                                           [words(30000)] * 2))
seed("dd_pictures_at_many_places", compressed_window(0x20004, 0, 0, "".join(
    "{gumppic %d %d 5000}" % (i * 7 % 640, i * 13 % 480) for i in range(16000)), ["x"]))
seed("b2_chat_command", variable(0xB2, u16(1005) + text("ENU", 4) + wide(words(20000)) + u16(0) + wide(words(10000)) + u16(0)))
seed("b3_chat_text", variable(0xB3, text("ENU", 4) + u16(0) + wide(words(30000)) + u16(0)))
objects = b"".join(u16(0x0080 + i % 50) + u16(i % 30) + u16(i % 30) + u16(i % 20) + u16(0) for i in range((MOST - 16) // 10))
seed("b4_object_list_target", variable(0xB4, u8(1) + u32(0x13) + u8(0) + u32(X) + u16(Y) + u16(0) + u16(0xFFFF) + objects))
seed("b7_help_text", variable(0xB7, u32(crowd(47)) + wide(words((MOST - 6) // 2)) + u16(0)))
seed("b8_profile", variable(0xB8, u32(PLAYER) + words(20000).encode() + b"\0" + wide(words(10000)) + u16(0) +
                            wide(words(10000)) + u16(0)))
seed("bd_version_request", variable(0xBD, words(MOST).encode()))
seed("be_version_query", variable(0xBE, u8(1) + words(MOST - 1).encode()))


def general(sub, body):
    return variable(0xBF, u16(sub) + body)


seed("bf04_the_large_window_closed", general(0x04, u32(LARGE_WINDOW) + u32(0)))
seed("bf06_party_of_the_crowd", general(0x06, u8(1) + u8(10) + b"".join(u32(crowd(i)) for i in range(10))))
seed("bf08_facet", general(0x08, u8(1)))
seed("bf10_property_list_revision", general(0x10, u32(CHEST_ITEMS + 2) + u32(99)))
menu = b"".join(u16(i) + u16(3000000 + i) + u16(0x20) + u16(0x21) for i in range(255))
seed("bf14_context_menu_of_a_mobile", general(0x14, u16(2) + u32(crowd(48)) + u8(255) + menu))
seed("bf16_close_windows", general(0x16, u32(1) + u32(CHEST)))
seed("bf18_facet_patches", general(0x18, u32(5) + u32(0xFFFFFFFF) * 10))
seed("bf19_extended_status", general(0x19, u8(2) + u32(PLAYER) + u8(0) + u8(0xFF)))
seed("bf1b_spellbook_content", general(0x1B, u16(1) + u32(BACKPACK_ITEMS + 3) + u16(0x0EFA) + u16(1) + b"\xFF" * 8))
seed("bf1d_house_revision", general(0x1D, u32(0x40000007) + u32(0x7FFFFFFF)))
seed("bf20_house_designer", general(0x20, u32(0x40000007) + u8(4) + u16(0) + u32(0xFFFFFFFF) + u8(0)))
seed("bf22_damage", general(0x22, u8(1) + u32(crowd(49)) + u8(0xFF)))
seed("bf26_movement_mode", general(0x26, u8(2)))
args = "\t".join(words(30) for _ in range(900))
seed("c1_localized_message_of_a_mobile", variable(0xC1, u32(crowd(50)) + u16(0x190) + u8(0) + u16(0x34) + u16(3) +
                                                  u32(1042971) + text("Crowd 50", 30) + wide(args[:(MOST - 48) // 2]) + u16(0)))
seed("c2_unicode_prompt", variable(0xC2, u32(PLAYER) + u32(8) + u32(0) + u32(0) + text("ENU", 4) + wide(words(30000)) + u16(0)))
seed("c3_queue_list", variable(0xC3, u32(0) + u32(7) + u32(1) + u32(2) + u32(3) + u8(255) + b"N" * 255 + u16(0) +
                               wide(words(30000)) + u16(0)))
seed("cc_localized_message_with_affix", variable(0xCC, u32(crowd(51)) + u16(0x190) + u8(0) + u16(0x34) + u16(3) +
                                                 u32(1042971) + u8(0) + text("Crowd 51", 30) + words(20000).encode() +
                                                 b"\0" + wide(args[:20000]) + u16(0)))
seed("d0_stored_settings_file", variable(0xD0, u8(1) + words(MOST - 1).encode()))
seed("d3_a_mobile_wearing_all_a_message_holds", variable(0xD3, u32(0x000007F1) + u16(0x190) + u16(X - 2) + u16(Y + 2) +
                                                         u8(Z) + u8(2) + u16(0) + u8(0) + u8(1) + u16(0) + u16(0) + u16(0) +
                                                         worn + u32(0)))
seed("d4_book_header", variable(0xD4, u32(BACKPACK_ITEMS + 3) + u8(1) + u8(1) + u16(0xFFFF) + u16(30000) +
                                b"T" * 29999 + b"\0" + u16(30000) + b"A" * 29999 + b"\0"))
props = b"".join(u32(1050045 + i % 50) + u16(400) + wide(("\t".join(["prop"] * 40))[:200]) for i in range(160))
seed("d6_property_list_of_a_chests_item", variable(0xD6, u16(1) + u32(CHEST_ITEMS + 11) + u16(0) + u32(77) + props + u32(0)))
seed("d6_property_list_of_a_mobile", variable(0xD6, u16(1) + u32(crowd(52)) + u16(0) + u32(77) + props + u32(0)))
raw = b"".join(u16(0x0080 + i % 40) + u8(i % 16) + u8(i // 16 % 16) + u8(i % 4 * 20) for i in range(20000))
design = u8(3) + u16(1) + u16(0) + u16(len(raw)) + u16(len(zlib.compress(raw, 9))) + zlib.compress(raw, 9)
seed("d8_house_design", variable(0xD8, u8(3) + u8(0) + u32(0x40000007) + u32(5) + u16(1) + u16(len(design)) + design))
seed("da_mahjong_table", variable(0xDA, u32(0x40000042) + u16(1) + b"".join(u8(i % 136) + u8(i % 4) for i in range(136)) +
                                  bytes(range(256)) * 200))
log = u32(0x01) + u32(MOST) + struct.pack("<III", 7, 0, 0) + b"".join(
    struct.pack("<II", i, 60) + bytes([1, 2, 3]) * 20 for i in range(900))
seed("db_transfer_crate_log", variable(0xDB, log))


# ---- the windows of the whole world: the board, the shop, the designer, the map, the book, the party ----
for name, serial in (("the_open_board", BOARD), ("a_post_of_the_open_board", POSTS + 5), ("the_vendor", VENDOR),
                     ("the_vendors_stock", STOCK), ("a_ware_of_the_open_shop", WARES + 7), ("the_designed_house", HOUSE),
                     ("the_course_map", MAP), ("the_open_book", BOOK)):
    seed("1d_%s_deleted" % name, fixed(0x1D, u32(serial)))
seed("24_the_shop_opened_again", fixed(0x24, u32(VENDOR) + u16(48)))
seed("3b_the_shop_done", variable(0x3B, u32(VENDOR) + u8(0), pad=False))
seed("25_a_ware_into_the_open_shop", fixed(0x25, u32(WARES + 100000) + u16(PILE) + u8(0) + u16(5) + u16(60) + u16(60) +
                                           u32(STOCK) + u16(0)))
# The most wares one message sends, into the vendor's stock with his shop open.
records = b"".join(u32(WARES + i) + u16((PILE, SHIRT, HELM)[i % 3]) + u8(0) + u16(1 + i % 50) + u16(i % 130) + u16(60) +
                   u32(STOCK) + u16(0) for i in range(3447))
seed("3c_the_most_wares_into_the_open_shop", variable(0x3C, u16(3447) + records))
prices = b"".join(u32(5 + i) + u8(200) + b"W" * 199 + b"\0" for i in range(255))
seed("74_prices_of_the_open_shops_stock", variable(0x74, u32(STOCK) + u8(255) + prices))
sell = b"".join(u32(CHEST_ITEMS + i % 1000) + u16(PILE) + u16(0) + u16(1) + u16(10) + u16(60) + b"D" * 59 + b"\0"
                for i in range(MOST // 74))
seed("9e_sell_list_of_the_shops_vendor", variable(0x9E, u32(VENDOR) + u16(0xFFFF) + sell))
seed("d6_property_list_of_a_ware", variable(0xD6, u16(1) + u32(WARES + 3) + u16(0) + u32(78) + props + u32(0)))
board_open = u8(0) + u32(BOARD) + text("The town's board, again", 30)
seed("71_the_open_board_opened_again", variable(0x71, board_open, pad=False))
body = u8(2) + u32(BOARD) + u32(POSTS) + u8(9) + b"Poster 0\0" + u8(29) + b"Subject of the post number 0\0" + u8(6) + \
    b"Day 1\0" + u16(0x190) + u16(0) + u8(0) + u8(255) + b"".join(u8(255) + b"b" * 254 + b"\0" for _ in range(255))
seed("71_a_posts_body_on_the_open_board", variable(0x71, body, pad=False))
summary = u8(1) + u32(BOARD) + u32(POSTS + 1) + u32(POSTS) + u8(255) + b"P" * 254 + b"\0" + u8(255) + b"S" * 254 + b"\0" + \
    u8(255) + b"T" * 254 + b"\0"
seed("71_a_listed_posts_summary_again", variable(0x71, summary, pad=False))
seed("90_the_course_map_again", fixed(0x90, u32(MAP) + u16(5021) + u16(0) + u16(0) + u16(7168) + u16(4096) + u16(0xFFFF) +
                                      u16(0xFFFF)))
wall = u16(0x3903) + u8(1) + u8(1)
planes = zlib.compress(wall * 1023)
largest = u8(64) + b"".join(u8(0x11) + u8(4092 & 0xFF) + u8(len(planes) & 0xFF) +
                            u8(((4092 >> 8) << 4) | (len(planes) >> 8)) + planes for _ in range(64))
seed("d8_the_largest_design_to_the_designed_house", variable(0xD8, u8(3) + u8(0) + u32(HOUSE) + u32(2) + u16(0xFFFF) +
                                                             u16(len(largest)) + largest, pad=False))
seed("bf20_the_designer_closed", general(0x20, u32(HOUSE) + u8(5) + u16(0) + u32(0) + u8(0)))
seed("bf20_a_piece_added_to_the_design", general(0x20, u32(HOUSE) + u8(1) + u16(0x3903) + u16(3) + u16(3) + u8(7)))
seed("bf06_a_members_line_to_the_party", general(0x06, u8(4) + u32(crowd(2)) + wide(words(3000)) + u16(0)))
seed("3a_skills_of_another", variable(0x3A, u8(3) + skills))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        assert len(data) <= 1 + MOST, name
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
