/*
 * The constructor only records the path; map() creates the read-only view and unmap() or the
 * destructor gives it back, so a pointer from map() is good only until the next map(), unmap() or
 * destruction.
 */
#include "base/mapped_file.h"

#include <cstdio>

#include "platform/memory_map.h"
#include "base/report.h"

MappedFile::MappedFile(const char* path) {
  if (!path) ReportFatal("MappedFile: no path\n");
  m_path = path;
}

MappedFile::~MappedFile() { unmap(); }

const uint8_t* MappedFile::map(bool showErrors) {
  if (m_path.empty()) return nullptr;
  // The old view goes first, so after a failed call there is no view at all.
  unmap();
  platform::FileMapping mapping = platform::MapFileReadOnly(m_path);
  if (mapping.status == platform::MapStatus::OutOfMemory) OnOutOfMemory();
  if (mapping.status != platform::MapStatus::Ok) {
    if (showErrors) {
      const char* format = mapping.status == platform::MapStatus::OpenFailed
                               ? "Failed to open file %s: Error %d."
                               : "Failed to create mapping for file %s: Error %d.";
      char text[1200];
      std::snprintf(text, sizeof text, format, m_path.c_str(), mapping.errorCode);
      ShowErrorBox(text, "File Error", false);
    }
    return nullptr;
  }
  m_view = mapping.view;
  // The mapped byte count is kept apart from the capped m_size, because unmapping is given the
  // full length: a 5 GB file has an m_size of 4294967295.
  m_mappedBytes = mapping.size;
  // The sizes the lookups compare against are 32-bit: a larger file is only used up to 4 GB.
  m_size = mapping.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(mapping.size);
  return m_view;
}

void MappedFile::unmap() {
  platform::UnmapFile(m_view, m_mappedBytes);
  m_view = nullptr;
  m_mappedBytes = 0;
  m_size = 0;
}
