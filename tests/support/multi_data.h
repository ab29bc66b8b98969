// Multi data for tests: writes the minimal installation with the given "multi.idx"/"multi.mul"
// into a folder and opens the data files there; the files are closed again when it goes.
#pragma once

#include <string>
#include <vector>

#include "datagen/multi_data.h"

namespace testsupport {

class OpenedMultiData {
 public:
  OpenedMultiData(const std::string& folder, const std::vector<datagen::MultiEntry>& multis);
  ~OpenedMultiData();
  OpenedMultiData(const OpenedMultiData&) = delete;
  OpenedMultiData& operator=(const OpenedMultiData&) = delete;
  bool ok = false;
};

}  // namespace testsupport
