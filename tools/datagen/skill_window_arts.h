// The pictures of the skill window, the tips window and the menubar's pieces the other sets lack:
// the skill window's background set (8000..8002), group arrows, title, rule, use button, minimized
// picture; the tips window's frame middle and bottom (2081, 2082), titles, paging buttons, check box
// and minimized pictures, and its thumb (31). Flat colours per piece ('#'), with see-through corners ('.').
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

constexpr int kSkillWindowWidth = 320;  // 8000..8002
// The scroll's parchment: its top (2080) and the middle (2081) repeated under it down to its lower
// roll (2082), in the tips, the profile, the escalation and the board's message windows; the journal
// stretches the top alone, and the mahjong table's text pane draws it at its corner. White, under the
// profile's and the message's fixed dark inks, the journal's Unicode lines (a middle grey in the
// demo's hues) and the ringed lines of fonts 6 and 9; see-through in its 15 columns at each side and,
// in the top, its first 15 rows. The windows stand their thumb at x 256 and end their texts 50 to 55
// pixels left of their right edge, so the parchment is 304 wide. The top is short: the scroll
// windows repeat the middle under it at every height they take (220 rows and more), so that what
// shows between the top and the roll is the parchment, and the text pane (330 rows) keeps the cloth
// under its lower part.
constexpr int kParchmentWidth = 304, kParchmentTopHeight = 60, kParchmentMiddleHeight = 20;
constexpr int kParchmentMargin = 15;
constexpr uint16_t kParchmentColour = 0x7FFF;
// The scroll's lower roll (2082) under the tips, the profile, the escalation and the board's message
// window: 22 rows, a light wood.
constexpr int kScrollRollHeight = 22;
constexpr uint16_t kScrollRollColour = 22 << 10 | 17 << 5 | 11;

void AddSkillWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
