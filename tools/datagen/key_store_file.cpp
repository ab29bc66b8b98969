/*
 * Writes a one-line key store whose key path keeps its trailing backslash.
 */
#include "datagen/key_store_file.h"

#include "datagen/dataset.h"

namespace datagen {

bool WriteKeyStoreFile(const std::string& folder) {
  return WriteTextFile(folder, "keystore.txt", "SOFTWARE\\Corvane\\Virelune\\1.0\\\tExePath\ts\tkz\n");
}

}  // namespace datagen
