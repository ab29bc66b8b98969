#include "windows/string_query_gump.h"

#include <utility>

Gump* g_currentQueryGump = nullptr;

StringQueryGump::StringQueryGump(uint32_t serial, uint16_t queryId, std::string title, uint8_t mayCancel,
                                 uint8_t inputStyle, uint32_t maximum, std::string description)
    : Gump(121, 102, 0, nullptr, 1, 1, 1),
      serial(serial),
      queryId(queryId),
      title(std::move(title)),
      mayCancel(mayCancel),
      inputStyle(inputStyle),
      maximum(maximum),
      description(std::move(description)) {
  m_typeName = "Stringquery gump";
  g_currentQueryGump = this;
}

void StringQueryGump::onDestroy() {
  if (g_currentQueryGump == this) g_currentQueryGump = nullptr;
}
