/*
 * Points the file manager at a folder: shutdown, new command line, then init.
 */
#include "support/base_dir.h"

#include "base/file_manager.h"

namespace testsupport {

void UseBaseDirectory(const std::string& folder) {
  FileManager::shutdown();
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
}

}  // namespace testsupport
