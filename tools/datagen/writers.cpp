// The list of format writers that make up the data set. Each format adds its writer here.
#include "datagen/dataset.h"
#include "datagen/animinfo.h"
#include "datagen/art.h"
#include "datagen/hues.h"
#include "datagen/palette.h"

namespace datagen {

bool WriteDataSet(const std::string& folder) {
  bool ok = true;
  ok &= WriteTextFile(folder, "README.txt", "Synthetic data set for the KZ client, made by kz-datagen.\n");
  ok &= WriteHuesFile(folder);
  ok &= WritePaletteFile(folder);
  ok &= WriteAnimInfoFile(folder);
  ok &= WriteSampleArt(folder);
  return ok;
}

}  // namespace datagen
