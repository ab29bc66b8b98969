// The minimal installation: every required data file, small but valid (index files with a couple
// of entries pointing into their data files, a map and skills with one record), so the client
// starts on it.
#pragma once

#include <string>

namespace datagen {

bool WriteMinimalInstallation(const std::string& folder);

}  // namespace datagen
