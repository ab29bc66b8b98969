// Writers of the creature body tables: "mobtypes.txt", "bodyconv.def" and "Equipconv.def".
#pragma once

#include <string>

namespace datagen {

// Types for the bodies the sample world uses, a few body conversions and equipment conversions.
bool WriteBodyTableFiles(const std::string& folder);

}  // namespace datagen
