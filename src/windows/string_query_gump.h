// The server's text query window: a question, a second line and an entry field for a text or a
// number, OK and (when the server allows it) Cancel; its answer is client message 0xAC. It cannot be
// closed by the right button or a mass close; server message 0x2C takes it away without an answer.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class InputControl;

class StringQueryGump : public Gump {
 public:
  StringQueryGump(uint32_t serial, uint16_t queryId, std::string title, uint8_t mayCancel, uint8_t inputStyle,
                  uint32_t maximum, std::string description);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int, int) override { ReleaseCapturedGump(this); }
  void onRightMouseUp(int x, int y) override;
  void onEnter() override { answer(1); }
  void onEscape() override;
  bool isDisposable() const override { return false; }

  // Sends 0xAC with the result (1 OK, 0 cancel) and the field's text, then closes.
  void answer(uint8_t result);
  // The text the answer carries: a number field's value as decimal text, nothing without a field.
  std::string answerText() const;

  const uint32_t serial;
  const uint16_t queryId;
  const std::string title;
  const uint8_t mayCancel;
  const uint8_t inputStyle;  // 1 text, 2 number, other: no field
  const uint32_t maximum;
  const std::string description;
  InputControl* field = nullptr;

 protected:
  void onDestroy() override;
};

// The query or picker window created last, or null.
extern LiveRef<Gump> g_currentQueryGump;

// What the 0xAB reader opens.
void OpenStringQuery(uint32_t serial, uint16_t queryId, std::string title, uint8_t flags, uint8_t style,
                     uint32_t maximum, std::string description);
// Server message 0x2C's part: the open query or text picker closes without an answer.
void CloseCurrentQuery();
