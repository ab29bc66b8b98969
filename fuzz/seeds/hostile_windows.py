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
GENERIC = {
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
}


def main():
    for name, data in GENERIC.items():
        with open(os.path.join(HERE, "generic_gump", name), "wb") as f:
            f.write(data)
    for name, data in MESSAGES.items():
        assert len(data) - 1 <= 0xFFFF, name
        with open(os.path.join(HERE, "server_messages", name), "wb") as f:
            f.write(b"\x00" + data)


if __name__ == "__main__":
    main()
