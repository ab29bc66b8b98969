// The pictures of framed windows, message boxes and the hue picker in the data set: the frame sets
// of styles 1 and 2, the minimized bars, the command buttons (4000..4031) and plain and page buttons for a server's
// windows (4032..4041), strips, grip, close and
// minimize buttons, OK and Cancel, the toggle, the hue picker's background, OK and slider knob, and
// the vendor's shop and bill and the trade window with their buttons.
// Each is drawn from a small ASCII grid; '#' ink, '+' a second colour, '.' see-through.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

constexpr int kWindowFrameCorner = 16;  // 5054 and 9200 sets: the reference piece is 16 x 16
constexpr int kHuePickerWidth = 260;    // 2310
constexpr int kHuePickerHeight = 170;

void AddWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
