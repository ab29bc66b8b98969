/*
 * Writes the files before the base directory moves and the data files are opened, so the client
 * code reads the test's own installation from that folder.
 */
#include "support/multi_data.h"

#include "base/data_files.h"
#include "datagen/installation.h"
#include "support/base_dir.h"

namespace testsupport {

OpenedMultiData::OpenedMultiData(const std::string& folder, const std::vector<datagen::MultiEntry>& multis) {
  ok = datagen::WriteMinimalInstallation(folder) && datagen::WriteMultiFiles(folder, multis);
  UseBaseDirectory(folder);
  CloseDataFiles();
  BuildCacheFileName();
  OpenDataFiles();
}

OpenedMultiData::~OpenedMultiData() { CloseDataFiles(); }

}  // namespace testsupport
