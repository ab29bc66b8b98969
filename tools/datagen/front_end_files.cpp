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
  return "#song 1\r\n"
         "#song 4\r\n"
         "#speed 30\r\n"
         "#hue 53\r\n"
         "The KZ client\r\n"
         "\r\n"
         "#hue 902\r\n"
         "Written for the synthetic data set\r\n"
         "Thank you for playing\r\n";
}

bool WriteFrontEndFiles(const std::string& folder) {
  return WriteTextFile(folder, "verinfo", SampleVerInfo()) && WriteTextFile(folder, "credits.dat", SampleCredits());
}

}  // namespace datagen
