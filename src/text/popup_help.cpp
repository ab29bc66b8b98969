#include "text/popup_help.h"

#include "gump/gump.h"
#include "gump/text_log.h"
#include "l10n/language.h"
#include "net/message_codec.h"
#include "settings/options.h"
#include "settings/popup_help.h"
#include "view/cursor.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"

LiveRef<PopupHelpGump> g_popupHelpGump;
PopupHelpPosition g_popupHelpPosition;
uint32_t g_helpHoverSerial = 0;

extern bool g_popupHelpConfigured;

namespace {

bool g_defaultDecided = false;

bool IsEnglish(const char* name) {
  if (name == nullptr) return false;
  const char* english = "english";
  for (int i = 0;; ++i) {
    const char a = static_cast<char>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
    if (a != english[i]) return false;
    if (a == '\0') return true;
  }
}

}  // namespace

void InitPopupHelpDefault() {
  if (g_defaultDecided) return;
  g_defaultDecided = true;
  InitLanguage();
  if (!g_popupHelpConfigured) g_optPopupHelpEnabled = IsEnglish(GetLanguageName()) ? 0 : 1;
}

void ResetPopupHelpDefault() { g_defaultDecided = false; }

PopupHelpGump::PopupHelpGump(int x_, int y_, int w, int h, const std::u16string& text) : PanelGump(nullptr) {
  x = x_;
  y = y_;
  resizeBitmap(w, h);
  topStrip = new FrameStrip(this);
  bottomStrip = new FrameStrip(this);
  leftStrip = new FrameStrip(this);
  rightStrip = new FrameStrip(this);
  textLog = new TextLogControl(this, 1, 0, 64, 0, 0);
  scrollBar = new ScrollBarControl(this);
  g_usePopupHelpFont = true;
  textLog->addLine(text, g_optPopupHelpTextColor, 0, -1, -1, nullptr);
  frame().layout(w, h);
  textLog->scrollTo(0);
  AddGump(this, nullptr);
  g_usePopupHelpFont = false;
  if (g_optPopupHelpSticky) {
    x = g_popupHelpPosition.x;
    y = g_popupHelpPosition.y;
  }
}

void PopupHelpGump::draw(const Rect& clip) { drawChildren(clip); }

bool PopupHelpGump::hitTest(int x_, int y_) { return hitTestChildren(x_, y_); }

bool PopupHelpGump::takesPress(int x_, int y_, bool) {
  // The box opens centred on the pointer, over the object it explains ("double-click it to open
  // it"): a press on its text goes through to what the box covers. The frame and the scroll bar stay
  // the box's own, to move it and to scroll a long text.
  return !KZ_IS_VALID(textLog) || x_ < textLog->x || y_ < textLog->y || x_ >= textLog->x + textLog->width ||
         y_ >= textLog->y + textLog->height;
}

void PopupHelpGump::onMouseDown(int x_, int y_) { startMove(x_, y_); }

void PopupHelpGump::onMouseUp(int, int) { endMove(); }

void PopupHelpGump::onMouseDrag(int x_, int y_) {
  moveTo(x_, y_);
  g_popupHelpPosition = {x, y};
}

LogPanelFrame PopupHelpGump::frame() const {
  return {topStrip, bottomStrip, leftStrip, rightStrip, scrollBar, textLog};
}

void PopupHelpGump::onScrollExtent(int position, int range, int) { frame().onScrollExtent(position, range); }

void PopupHelpGump::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  g_usePopupHelpFont = true;
  frame().onScrollBarMoved(offset, trackLength);
  g_usePopupHelpFont = false;
}

void PopupHelpGump::onScrollBarStep(int command, ScrollBarControl*) {
  g_usePopupHelpFont = true;
  frame().onScrollBarStep(command);
  g_usePopupHelpFont = false;
}

void PopupHelpGump::onDestroy() {
  if (g_popupHelpGump == this) g_popupHelpGump = nullptr;
  if (g_popupGump == this) g_popupGump = nullptr;
}

void ShowPopupHelp(uint32_t serial, const std::u16string& text) {
  if (FindObjectBySerial(serial) == nullptr || serial != g_helpHoverSerial) return;
  InitPopupHelpDefault();
  if (!g_optPopupHelpEnabled) return;
  if (KZ_IS_VALID(g_popupHelpGump)) {
    if (g_optPopupHelpPersistant) return;
    g_popupHelpGump->destroy();
  }
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  // A window opened under the pointer since the hover last looked (the shop of the double click
  // whose answer came with this one) stands in front of the object: the box would cover that window.
  if (KZ_IS_VALID(g_worldViewGump) && GumpUnderPoint(cx, cy, nullptr, true) != g_worldViewGump) return;
  constexpr int kWidth = 160, kHeight = 100;
  auto* popup = new PopupHelpGump(cx, cy, kWidth, kHeight, text);
  g_popupHelpGump = popup;
  g_popupGump = popup;
  if (!g_optPopupHelpSticky) MoveGumpBy(popup, -kWidth / 2, -kHeight / 2, 1, 1);
}

void HandleObjectHelpText(const uint8_t* message) {
  const uint32_t length = PacketLength(message);
  if (length < 7) return;
  const uint32_t serial = static_cast<uint32_t>(message[3]) << 24 | message[4] << 16 | message[5] << 8 | message[6];
  std::u16string text;
  for (uint32_t i = 7; i + 1 < length; i += 2) {
    const char16_t c = static_cast<char16_t>(message[i] << 8 | message[i + 1]);
    if (c == 0) break;
    text.push_back(c);
  }
  ShowPopupHelp(serial, text);
}
