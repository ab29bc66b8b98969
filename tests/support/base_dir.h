// Points the file layer at a folder, as "kz -r FOLDER" does, for tests that read data files.
#pragma once

#include <string>

namespace testsupport {

// Restarts the file manager with the folder as its base directory.
void UseBaseDirectory(const std::string& folder);

}  // namespace testsupport
