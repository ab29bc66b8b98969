// The short texts gumps show by number (tooltips, help captions): ranges of the "gt_" language
// string files, the "tooltips" file, and from 500000 on the localised string table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The text of a number, or null. The pointer stays valid until the next call.
const std::u16string* GetGumpText(int32_t number);

// Where the string files are read from (tests put their own tables here; null: the language files).
using GumpStringLookup = std::function<const std::u16string*(const char* fileName, uint32_t index)>;
void SetGumpStringLookup(GumpStringLookup lookup);
