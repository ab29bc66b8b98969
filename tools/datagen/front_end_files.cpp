/*
 * Builds the two front-end texts as literals with CRLF line ends, splicing the header's patch
 * number constant into the first, and writes both to one folder.
 */
#include "datagen/front_end_files.h"

#include "datagen/dataset.h"

namespace datagen {

std::string SampleVerInfo() {
  return "; version information of the sample data set\r\n"
         "Version 1.0.0\r\n"
         "Win32_edition06 " + std::to_string(kSamplePatchNumber) + "\r\n"
         "Win32_edition01 7\r\n";
}

std::string SampleCredits() {
  return "! song 1 song 4\r\n"
         "! color #ffcc00 font 1\r\n"
         "The KZ client\r\n"
         "\r\n"
         "! defaultcolor #c0c0c0\r\n"
         "Written for the synthetic data set\r\n"
         "Thank you for playing\r\n";
}

bool WriteFrontEndFiles(const std::string& folder) {
  // The && stops at the first failure: without "verinfo", "credits.dat" is not attempted.
  return WriteTextFile(folder, "verinfo", SampleVerInfo()) && WriteTextFile(folder, "credits.dat", SampleCredits());
}

}  // namespace datagen
