// The server's text query window: a question, a second line and an entry field for a text or a
// number; its answer is client message 0xAC.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class StringQueryGump : public Gump {
 public:
  StringQueryGump(uint32_t serial, uint16_t queryId, std::string title, uint8_t mayCancel, uint8_t inputStyle,
                  uint32_t maximum, std::string description);
  bool isDisposable() const override { return false; }

  const uint32_t serial;
  const uint16_t queryId;
  const std::string title;
  const uint8_t mayCancel;
  const uint8_t inputStyle;  // 1 text, 2 number
  const uint32_t maximum;
  const std::string description;

 protected:
  void onDestroy() override;
};

// Stand-in: the window holds what the server asked; its art 1140, the texts drawn in font 2, the
// entry field and the OK and cancel buttons that send 0xAC come with the server dialogs' windows,
// which replace this body.
// The query or picker window created last, or null.
extern Gump* g_currentQueryGump;
