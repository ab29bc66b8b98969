// Writer of "kz.cfg", the settings file, and of any file in its line format.
#pragma once

#include <string>
#include <vector>

namespace datagen {

// A settings file of the given lines, each ended with CR LF.
bool WriteSettingsLines(const std::string& folder, const std::string& name, const std::vector<std::string>& lines);

// A password as the settings file stores it (the client's EncodePassword).
std::string EncodeSamplePassword(const std::string& text);
// The data set's "kz.cfg": a few settings of each kind among comment lines.
std::vector<std::string> SampleConfigLines();
bool WriteConfigFile(const std::string& folder);

}  // namespace datagen
