// A disk with no room left, for the tests of what the client's writes do when it fills up.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// Limits the size of the files this process writes to `bytes`: a write past it fails as a full disk
// fails it (and no signal ends the process for it). The limit holds for the whole process: call it in
// a death test's child.
void LimitFileSizes(size_t bytes);

// Puts a small memory disk with no room left (neither a byte nor a new file or folder) over the
// folder, in a mount namespace of the calling process's own, which the rest of the system does not
// see and which goes with the process: call it in a death test's child. False where the system allows
// no such namespace (see FullDiskPossible).
bool MountFullDiskAt(const std::string& folder);

// Whether MountFullDiskAt works here (tried in a child process of its own).
bool FullDiskPossible();

}  // namespace testsupport
