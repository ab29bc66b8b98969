// kz-datagen FOLDER: writes the synthetic data set into FOLDER.
#include <cstdio>

#include "datagen/dataset.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kz-datagen FOLDER\n");
    return 2;
  }
  if (!datagen::WriteDataSet(argv[1])) {
    std::fprintf(stderr, "kz-datagen: could not write the data set into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
