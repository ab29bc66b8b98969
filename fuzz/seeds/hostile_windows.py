#!/usr/bin/env python3
"""Writes the seeds of hostile server-described windows: the generic gump target's (layout, lines,
gestures) and the server messages target's (0xB0 and 0xDD among the messages). Each is a window whose
cost once followed what the server claims (sizes, counts, stacks) instead of what the screen shows or
the bytes carry; replayed at every fuzz run, a change that brings such a cost back goes over the input
budget. Run from anywhere; it writes next to itself.

The server messages target picks a message by a selector byte modulo the number of handled ids:
SELECTOR_B0 and SELECTOR_DD are 0xB0's and 0xDD's places among them (count HANDLED_IDS); when
handlers are added or removed, count again."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
HANDLED_IDS = 120
SELECTOR_B0 = 83
SELECTOR_DD = 119


def repeat(command, times):
    return command * times


# The generic gump target: a 16-bit big-endian layout length, the layout, a line count byte (mod 8),
# each line a length byte (mod 40) and big-endian units, then gestures: x and y bytes (times 4), a
# gesture byte (0 press, 1 release, 2 drag, 3 hover, 4 key with two more bytes, 5 right click).
def generic(layout, lines, gestures):
    out = struct.pack(">H", len(layout)) + layout.encode()
    out += bytes([len(lines)])
    for line in lines:
        out += bytes([len(line)]) + b"".join(struct.pack(">H", ord(c)) for c in line)
    return out + bytes(gestures)


def click(x, y):
    return [x // 4, y // 4, 0, x // 4, y // 4, 1]


def drag(fx, fy, tx, ty):
    return [fx // 4, fy // 4, 0, (tx // 4) & 0xFF, (ty // 4) & 0xFF, 2, (tx // 4) & 0xFF, (ty // 4) & 0xFF, 1]


WORDS = ["<B>Welcome</B> to the shard", "A line of text"]
# See-through pictures at as many places as a layout holds, every third hued: composed from the front.
PICTURES = "".join("{gumppic %d %d 5000%s}" % (i * 7 % 800 - 100, i * 13 % 600 - 60, " hue=33" if i % 3 == 1 else "")
                   for i in range(2400))
GENERIC = {
    "pictures_at_many_places": generic(PICTURES, WORDS, click(100, 100) + [25, 25, 3]),
    # HTML areas of the largest size, as many as the layout holds; a click and a drag off the screen.
    "html_areas": generic(repeat("{htmlgump 0 0 4096 4096 0 1 1}", 2000), WORDS,
                          click(100, 100) + drag(100, 100, -400, -400) + [25, 25, 3]),
    # Entries of the largest size stacked: a click presses them all, a key goes to the last.
    "entries": generic(repeat("{textentry 0 0 4096 4096 0 1 0}", 2000), WORDS,
                       click(100, 100) + [25, 25, 4, 0, ord("x")]),
    # Window-sized entries stacked under the pointer.
    "stacked_entries": generic(repeat("{textentry 0 0 600 400 0 1 0}", 400), WORDS, click(100, 100)),
    # Frames and tiles of the largest size, stacked.
    "frames_and_tiles": generic(repeat("{resizepic 0 0 9200 4096 4096}{gumppictiled 0 0 4096 4096 9204}", 256),
                                WORDS, click(100, 100) + drag(100, 100, -400, -400)),
    # Radios stacked under the pointer: each release turns the others off.
    "stacked_radios": generic(repeat("{radio 0 0 210 211 1 7}", 2800), WORDS, click(4, 4)),
    # Groups nested deep, then many groups of the numbers already made: each asks which comes first.
    "deep_groups": generic("".join("{group %d}" % n for n in range(1, 2501)) +
                           "".join("{group %d}{group 1}" % n for n in range(2500, 1000, -1)) + "{gumppic 0 0 5000}",
                           WORDS, click(4, 4) + [1, 1, 3]),
    # Virtue pictures stacked: hovered, each shows its label.
    "stacked_virtues": generic(repeat("{gumppic 0 0 108 hue=1153 class=VirtueGumpItem}", 1300), WORDS,
                               [2, 2, 3, 200, 200, 3, 2, 2, 3]),
    # Entries stacked under the pointer naming one line (as long as the target's lines go), most cut
    # shorter than it as their editing starts: a click presses them all.
    "stacked_entries_naming_one_line": generic(repeat("{textentrylimited 0 0 600 400 5 1 0 7}", 1700), ["W" * 39],
                                               click(100, 100) + click(100, 100) + [25, 25, 4, 0, ord("x")]),
    # Page buttons stacked over HTML areas of two pages: each release meets the page the one before
    # it switched to.
    "page_switches_over_html_areas": generic(repeat("{button 0 0 4005 4007 0 1 0}{button 0 0 4005 4007 0 2 0}", 600) +
                                             "{page 1}" + repeat("{htmlgump 0 0 600 400 0 1 1}", 300) + "{page 2}" +
                                             repeat("{htmlgump 0 0 600 400 1 1 1}", 300), WORDS, click(10, 10)),
    # HTML areas at the integer limits (off the screen above and left, far below and right) in front
    # of areas on it; a click and a drag of the window.
    "areas_at_limits": generic("{htmlgump 10 10 300 200 0 1 1}" +
                               repeat("{htmlgump 0 -2147483648 4096 4096 0 1 1}{htmlgump -2147483648 0 4096 4096 1 0 0}"
                                      "{htmlgump 2147483647 2147483647 4096 4096 0 1 1}{htmlgump -2147483600 -2147483600"
                                      " 4096 4096 1 0 0}", 100), WORDS,
                               click(100, 100) + drag(100, 100, 40, 40) + [25, 25, 3]),
    # See-through areas overlapping at many places, framed rows overlapping, frames nested.
    "overlapping_areas": generic("".join("{htmlgump %d %d 600 400 %d 0 0}" % (i * 7 % 640 - 300, i * 13 % 480 - 200, i % 2)
                                         for i in range(1200)) +
                                 "".join("{htmlgump %d %d 300 20 0 1 0}" % (i % 30 * 10, i // 30 * 16) for i in range(600)) +
                                 "".join("{resizepic %d %d 9200 %d %d}" % (4 * i, 4 * i, 560 - 8 * i, 400 - 8 * i)
                                         for i in range(30)), WORDS, click(100, 100) + [25, 25, 3]),
    # Texts and entries stacked over one point, naming lines of 0 to 39 characters in many hues: a
    # click presses every entry, a key goes to the last.
    "texts_and_entries_stacked": generic(
        "".join("{text %d %d %d %d}" % (i % 32, 82 + i // 32 % 18, i % 50, 1 + i % 7) for i in range(700)) +
        "".join("{textentry %d %d %s %d %d %d}" % (i % 40, i // 40 % 60, "640 480" if i % 2 == 0 else "4096 4096",
                                                   i % 30, i, i % 8) for i in range(700)) +
        "".join("{textentrylimited %d %d 640 480 %d %d %d %d}" % (i % 50, i // 50 % 70, i % 20, 2000 + i, i % 8, 20 + i % 30)
                for i in range(300)),
        ["", "word and more", "word and more word and more", "a" * 39, "b b b b b b", "words " * 6, "x" * 20],
        click(100, 100) + [25, 25, 4, 0, ord("x")]),
    # Texts naming one long line from many elements (the line is as long as the target's lines go).
    "shared_lines": generic(repeat("{croppedtext 0 0 4096 4096 0 0}{text 0 0 0 0}", 1400), ["W" * 39],
                            click(100, 100)),
}

# The server messages target: a first byte (bit 0: an edit server), then messages, each a selector
# byte and, for a variable message, a 16-bit little-endian length and the bytes after the header.


def variable(selector, payload):
    return bytes([selector]) + struct.pack("<H", len(payload) + 3) + payload


def gump_head():
    return struct.pack(">IIii", 0x4000AAAA, 0x555, 0, 0)


def plain_gump(layout, lines):
    body = gump_head() + struct.pack(">H", len(layout)) + layout.encode() + struct.pack(">H", len(lines))
    for line in lines:
        body += struct.pack(">H", len(line)) + line.encode("utf-16-be")
    return variable(SELECTOR_B0, body)


def block(raw, claim=None):
    return struct.pack(">I", len(raw) if claim is None else claim) + zlib.compress(raw, 9)


def compressed_gump(layout, lines, claim=None):
    records = b"".join(struct.pack(">H", len(line)) + line.encode("utf-16-be") for line in lines)
    layout_block = block(layout.encode(), claim)
    text_block = block(records)
    body = gump_head() + struct.pack(">I", len(layout_block)) + layout_block
    body += struct.pack(">II", len(lines), len(text_block)) + text_block
    return variable(SELECTOR_DD, body)


LONG = "w" * 65535
MESSAGES = {
    "html_area": plain_gump("{ htmlgump 0 0 4096 4096 0 1 1 }", WORDS),
    "html_areas_compressed": compressed_gump(repeat("{ htmlgump 0 0 4096 4096 0 1 1 }", 16384), WORDS),
    "html_areas_64k": plain_gump(repeat("{htmlgump 0 0 4096 4096 0 1 1}", 2000), WORDS),
    "entries": compressed_gump(repeat("{ textentry 0 0 4096 4096 0 1 0 }", 4096), WORDS),
    "frames_and_tiles": compressed_gump(repeat("{resizepic 0 0 9200 4096 4096}{gumppictiled 0 0 4096 4096 9204}",
                                               8192), WORDS),
    "long_lines_shared": compressed_gump(repeat("{text 0 0 0 0}{htmlgump 0 0 4096 4096 0 1 1}", 8192), [LONG] * 2),
    # 8,192 window-sized entries naming one 60,000-character line.
    "entries_naming_one_long_line": compressed_gump(repeat("{textentry 0 0 600 400 5 1 0}", 8192), ["w" * 60000]),
    # The most an inflated block may hold (1 MB): claimed, and held.
    "claimed_blocks": compressed_gump("{ gumppic 0 0 5000 }", WORDS, claim=1 << 20),
    "inflated_blocks": compressed_gump("{ gumppic 0 0 5000 }" + " " * ((1 << 20) - 64), [LONG] * 7),
    # Areas at the integer limits: one in a plain message, then 64 of them compressed.
    "areas_at_limits": [plain_gump("{htmlgump 0 -2147483648 4096 4096 0 1 1}", WORDS),
                        compressed_gump(repeat("{htmlgump 0 -2147483648 4096 4096 0 1 1}"
                                              "{htmlgump -2147483648 0 4096 4096 0 1 1}"
                                              "{htmlgump 2147483647 2147483647 4096 4096 0 1 1}"
                                              "{htmlgump -2147483648 -2147483648 4096 4096 0 0 0}", 16), WORDS)],
    # What the rows combine: see-through areas overlapping at many places and areas at the limits,
    # naming a 65,535-character line; framed areas stacked naming it; text entries stacked naming it.
    "overlapping_long_texts": [compressed_gump(
        "".join("{htmlgump %d %d 600 400 0 0 0}" % (i * 7 % 640 - 300, i * 13 % 480 - 200) for i in range(1700)) +
        repeat("{htmlgump 0 -2147483648 4096 4096 0 0 0}{htmlgump 2147483647 0 4096 4096 0 1 1}", 32), [LONG]),
        compressed_gump(repeat("{htmlgump 0 0 600 400 0 1 1}", 2000) + repeat("{textentry 0 0 600 400 0 1 0}", 6000),
                        [LONG])],
    # Elements past the most a window makes, a button in front: 1 MB of radios; distinct texts in
    # groups, each group a copy of one block; pictures at as many places as fit.
    "elements_past_the_cap": [
        compressed_gump(repeat("{radio}", ((1 << 20) - 40) // 7) + "{button 0 0 100 101 1 0 7}", WORDS),
        compressed_gump("".join("{group %d}" % g + "".join("{text %d %d 0 0}" % (i * 11, i * 7) for i in range(24))
                                for g in range(1, 2500)) + "{endgroup}{button 0 0 100 101 1 0 7}", WORDS),
        compressed_gump(PICTURES, WORDS)],
    # Past 150,000 elements: 1 MB of radios stacked, then check boxes and entries at many places; 1 MB
    # of HTML areas, then the same.
    "switches_and_entries_past_150000_elements": [
        compressed_gump(repeat("{radio}", 140000) +
                        "".join("{checkbox %d %d 210 211 1 %d}{textentry %d 300 80 20 0 %d 0}" % (i % 700, i % 500, i, i % 600, i)
                                for i in range(400)), WORDS),
        compressed_gump(repeat("{htmlgump}", 98000) +
                        "".join("{checkbox %d %d 210 211 1 %d}{textentry %d 300 80 20 0 %d 0}" % (i % 700, i % 500, i, i % 600, i)
                                for i in range(400)), WORDS)],
    # Groups of distinct numbers nested, each holding a picture, as many as a message carries.
    "groups_nested_deep": compressed_gump("".join("{group %d}{gumppic 0 0 5000}" % (i + 1) for i in range(24000)), WORDS),
    # Stacks whose every part shows: three see-through areas, two 40,000-character texts, 600 framed
    # rows overlapping, 30 frames nested.
    "stacks_all_seen": [compressed_gump("{htmlgump 0 0 600 400 0 0 0}{htmlgump 0 40 600 400 1 0 0}"
                                        "{htmlgump 0 80 600 400 0 0 0}", ["AAA", "<BR><BR><BR>BBB"]),
                        compressed_gump("{htmlgump 0 0 600 230 0 1 1}{htmlgump 20 240 600 230 1 0 0}",
                                        [("many words of a long text " * 1600)[:40000]] * 2),
                        compressed_gump("".join("{htmlgump %d %d 300 20 0 1 0}" % (i % 30 * 10, i // 30 * 16)
                                               for i in range(600)) +
                                       "".join("{resizepic %d %d 9200 %d %d}" % (4 * i, 4 * i, 560 - 8 * i, 400 - 8 * i)
                                               for i in range(30)), ["Row"])],
    # Eight see-through areas stacked 40 pixels apart, each text 65,535 characters going on below what
    # it shows, one's words after a tag of 24,000 characters, one's after a body tag 30,000 characters
    # in: each reads what it shows.
    "stacked_long_texts": compressed_gump(
        "".join("{htmlgump 0 %d 600 400 %d 0 0}" % (40 * i, i) for i in range(8)),
        [(("x" * 30000 + "<BODY>" if i == 6 else "") + "<BR>" * (3 * i) + ("<I" + " " * 24000 + ">" if i == 5 else "") +
          chr(ord("A") + i) * 3 + "<B>more</B> words under the area " * 2000)[:65535] for i in range(8)]),
    # See-through areas of 560 x 400 naming one line of 65,535 characters of words: 20, then 60 with an
    # entry naming it behind them, then 600 x 400 at as many places as 60 KB of layout holds.
    "areas_naming_one_line_of_words": [compressed_gump(
        before + "".join("{htmlgump %d %d 560 400 0 0 0}" % (i % 5 * 16, i // 5 % 4 * 12 + i // 20 * 5) for i in range(n)),
        [("many words of a long text " * 2600)[:65535]])
        for before, n in (("", 20), ("{textentry 0 0 600 400 0 1 0}", 60))] + [compressed_gump(
            "".join("{htmlgump %d %d 600 400 0 0 0}" % (i * 7 % 640 - 300, i * 13 % 480 - 200) for i in range(1900)),
            [("many words of a long text " * 2600)[:65535]])],
}


def main():
    for name, data in GENERIC.items():
        with open(os.path.join(HERE, "generic_gump", name), "wb") as f:
            f.write(data)
    for name, data in MESSAGES.items():
        messages = data if isinstance(data, list) else [data]
        assert all(len(m) - 1 <= 0xFFFF for m in messages), name
        with open(os.path.join(HERE, "server_messages", name), "wb") as f:
            f.write(b"\x00" + b"".join(messages))


if __name__ == "__main__":
    main()
