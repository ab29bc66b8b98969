// The pictures of the front-end screens (splash, main menu, log-in panel, lists, boxes and their
// buttons), each a flat block of a colour of its own so that a probe pixel tells which one is shown.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

// Colours tests probe for.
constexpr uint16_t kSplashColour = 0x2A0A;
constexpr uint16_t kMenuBackdropColour = 0x0842;
constexpr uint16_t kMenuArtColour = 0x1CE7;
constexpr uint16_t kLoginPanelColour = 0x2108;
constexpr uint16_t kLoginArrowColour = 0x03E0;
constexpr uint16_t kBoxColour = 0x0C63;
constexpr uint16_t kCreditsColour = 0x0005;

std::map<uint32_t, IndexedRecord> ScreenGumpArt();

}  // namespace datagen
