#include "datagen/skill_window_arts.h"

#include <string>

#include "datagen/control_arts.h"
#include "datagen/gump_art.h"
#include "datagen/mahjong_art.h"

namespace datagen {

namespace {

// A flat block with its four corner pixels see-through.
void PutSkillBlock(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int w, int h, uint16_t colour = 0) {
  AsciiArt art;
  art.legend['#'] = colour != 0 ? colour : ControlArtColour(id);
  for (int y = 0; y < h; ++y) {
    std::string row(static_cast<size_t>(w), '#');
    if (y == 0 || y == h - 1) row.front() = row.back() = '.';
    art.rows.push_back(row);
  }
  arts[id] = GumpArtRecord(art);
}

}  // namespace

void AddSkillWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The skill window: background top, middle and bottom; group arrows (2086 open, 2087 closed); the
  // title, the footer, the use button and its hover art; the minimized picture. Its header rule,
  // 2101, is the books' divider (book_arts.cpp).
  PutSkillBlock(arts, 8000, kSkillWindowWidth, 40);
  PutSkillBlock(arts, 8001, kSkillWindowWidth, 20);
  PutSkillBlock(arts, 8002, kSkillWindowWidth, 40);
  PutSkillBlock(arts, 2086, 12, 12);
  PutSkillBlock(arts, 2087, 12, 12);
  PutSkillBlock(arts, 2100, 100, 20);
  PutSkillBlock(arts, 2102, 60, 10);
  PutSkillBlock(arts, 2103, 10, 10);
  PutSkillBlock(arts, 2104, 10, 10);
  PutSkillBlock(arts, 2105, 60, 40);
  // The tips window: frame middle and bottom under 2080, which every window framed by 2080 shares (the
  // board's message window, the profile, the escalation); the tip (2514) and notice (2506) titles (their
  // words printed by the button words), the previous (2508) and next (2509) buttons, the check box
  // (2510 off, 2511 on), the minimized tip (2507) and notice (2515).
  PutSkillBlock(arts, 2081, kParchmentWidth, 20);
  // The bottom is the scroll's lower roll, which ends a row above the window's foot (in the profile,
  // above its grip's place): it stands clear of the row of buttons above it (the tips' Prev, Next and
  // check box end 28 rows above the foot, the message window's Reply and Post 24) and reaches down
  // from the resize grip's top row (23 rows above the foot), so that the grip stands on it (in the
  // profile, hangs from it). The roll is light: the dark grip's edges show on it.
  PutSkillBlock(arts, 2082, kParchmentWidth, kScrollRollHeight, kScrollRollColour);
  PutSkillBlock(arts, 2514, 100, 20);
  PutSkillBlock(arts, 2506, 80, 20);
  PutSkillBlock(arts, 2508, 30, 16);
  PutSkillBlock(arts, 2509, 30, 16);
  // The check box is 16 high: the toggle's picture is as tall as its box, and its label ("Don't show
  // again", in the ringed font 9) is centred on it, so a box of 14 cut the ring below the tails.
  PutSkillBlock(arts, 2510, 16, 16);
  PutSkillBlock(arts, 2511, 16, 16);
  PutSkillBlock(arts, 2507, 60, 40);
  PutSkillBlock(arts, 2515, 60, 40);
  // The tips window's thumb.
  PutSkillBlock(arts, 31, 12, 16);
}

}  // namespace datagen
