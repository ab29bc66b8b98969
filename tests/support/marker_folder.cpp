/*
 * Makes one temporary folder on the first call and keeps it until exit.
 */
#include "support/marker_folder.h"

#include "support/temp_dir.h"

namespace testsupport {

const std::string& ProcessMarkerFolder() {
  static const TempDir folder;
  return folder.path();
}

}  // namespace testsupport
