// The list of format writers that make up the data set. Each format adds its writer here.
#include "datagen/dataset.h"
#include "datagen/def_files.h"
#include "datagen/installation.h"

namespace datagen {

bool WriteDataSet(const std::string& folder) {
  bool ok = true;
  ok &= WriteTextFile(folder, "README.txt", "Synthetic data set for the KZ client, made by kz-datagen.\n");
  ok &= WriteMinimalInstallation(folder);
  ok &= WriteDefFiles(folder);
  return ok;
}

}  // namespace datagen
