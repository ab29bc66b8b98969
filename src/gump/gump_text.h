// The short texts gumps show by number (tooltips, help captions): ranges of the "gt_" language
// string files, the "tooltips" file, and from 500000 on the localised string table.
#pragma once

#include <cstdint>
#include <functional>

#include "base/strings.h"

// The text of a number, or null. A text of the localised table stays valid until the next call.
const WideString* GetGumpText(int32_t number);

// Where the strings are read from: string `index` of the named file, or null (tests put their own
// tables here; null: the language string files, loaded on the first lookup).
using GumpStringLookup = std::function<const WideString*(const char* fileName, int32_t index)>;
void SetGumpStringLookup(GumpStringLookup lookup);
