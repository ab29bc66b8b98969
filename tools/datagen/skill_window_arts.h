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
// The scroll's lower roll (2082) under the tips, the profile, the escalation and the board's message
// window: 22 rows, a light wood.
constexpr int kScrollRollHeight = 22;
constexpr uint16_t kScrollRollColour = 22 << 10 | 17 << 5 | 11;

void AddSkillWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
