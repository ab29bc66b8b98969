// The folder where a test program's named markers live: one of the program's own, removed at its
// end. The report marker is held for the life of a process and a client that finds another's ends
// at once, so test programs started side by side in one working folder (ctest's shards) must never
// meet each other's markers there.
#pragma once

#include <string>

namespace testsupport {

const std::string& ProcessMarkerFolder();

}  // namespace testsupport
