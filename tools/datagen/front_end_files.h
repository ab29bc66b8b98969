// The text files of the front-end screens: "verinfo" (the patch number of the version line) and
// "credits.dat" (the credits screen's directives, songs and lines).
#pragma once

#include <string>

namespace datagen {

constexpr int kSamplePatchNumber = 42;
std::string SampleVerInfo();
std::string SampleCredits();
bool WriteFrontEndFiles(const std::string& folder);

}  // namespace datagen
