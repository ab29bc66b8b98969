// Arbitrary bytes as "macros.txt" (with the data set's key names): read, written, read again; the
// second writing must equal the first, so what the client saves reads back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/file_manager.h"
#include "datagen/macro_files.h"
#include "own_folder.h"
#include "text/macros.h"

namespace {

void Prepare() {
  const std::string folder = fuzzfolder::MakeOwnFolder("kz-fuzz-macros-file");
  datagen::WriteKeyNamesFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = (Prepare(), true);
  (void)prepared;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string first = BuildMacrosFile(ParseMacrosFile(bytes));
  const std::string second = BuildMacrosFile(ParseMacrosFile(first));
  if (first != second) std::abort();
  ReplaceMacroList(ParseMacrosFile(first));
  StartMacro(0);
  FreeMacros();
  return 0;
}
