// The numbers the client's sources name: what a data set must hold a text or a picture for.
#pragma once

#include <cstdint>
#include <set>

namespace logintest {

// Every number in the sources (KZ_SOURCE_DIR's .cpp and .h files) that the pattern's first group
// matches, as a whole word.
std::set<uint32_t> NumbersInSources(const char* pattern);

}  // namespace logintest
