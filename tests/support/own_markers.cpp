// Every test program keeps its named markers in a folder of its own (support/marker_folder.h), set as
// the program loads, before any test opens the report facility. Linked into every test program
// (tests/CMakeLists.txt); a test that points the markers elsewhere points them back here.
#include "platform/named_object.h"
#include "support/marker_folder.h"

namespace testsupport {
namespace {

[[maybe_unused]] const bool g_ownMarkers = [] {
  platform::SetMarkerDirectory(ProcessMarkerFolder());
  return true;
}();

}  // namespace
}  // namespace testsupport
