// "palette.mul": 256 entries of red, green and blue bytes.
#pragma once

#include <string>

namespace datagen {

bool WritePaletteFile(const std::string& folder);

}  // namespace datagen
