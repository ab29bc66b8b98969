/*
 * Keeps one bar of eight buttons on screen and turns its clicks into windows or server messages.
 * The bar owns two framed bitmaps, a full one and a stub, and the fold toggle decides on each draw
 * and hit test which of them counts. KeepMenuBarInFront makes, raises or removes the bar to match
 * g_optDisableMenubar, and onDestroy clears the global references that point at it. The button
 * actions are free functions held in one table, and those that read g_player do nothing while it
 * is null.
 */
#include "windows/menu_bar.h"

#include <memory>

#include "base/validity.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_layer.h"
#include "gump/thumb_gump.h"
#include "settings/client_core.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/encoded_command.h"
#include "net/message_builders.h"
#include "settings/options.h"
#include "text/chat_messages.h"
#include "text/help.h"
#include "windows/asked_windows.h"
#include "windows/skills.h"
#include "world/equipment_layers.h"
#include "world/world_objects.h"

LiveRef<MenuBar> g_menuBar;
LiveRef<Gump> g_contextHelpButton;

namespace {

constexpr int kWidth = kMenuBarWidth, kStubWidth = 30, kMenuBarFrameArt = 5054;
constexpr int kFoldOffArt = 5537, kFoldOnArt = 5540;

struct MenuButton {
  int caption;  // a localised number, or 0 for the fixed "< ? >"
  int art;
  void (*action)();
};
// The order here is the order along the bar. The constructor's loop bound and the buttons array
// both rely on there being eight entries. A caption of 0 marks the entry that gets fixed text and
// is published as g_contextHelpButton.
const MenuButton kButtons[8] = {
    {3000430, 2443, [] { OpenGumpByType(nullptr, 5010, nullptr, 0); }},
    {3001020, 2445, OpenOwnPaperdoll},
    {3000431, 2445, MenuOpenBackpack},
    {3000129, 2445, [] { OpenGumpByType(nullptr, 7, nullptr, 0); }},
    {3000130, 2443, MenuRequestSkills},
    {3000131, 2443, MenuOpenChat},
    {3000134, 2443, MenuRequestHelp},
    {0, 2443, MenuOpenContextHelp},
};

std::unique_ptr<Bitmap16> FramedLayer(int w, int h) {
  auto bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  DrawPieceFrame(kMenuBarFrameArt, *bitmap, false);
  return bitmap;
}

}  // namespace

MenuBar::MenuBar() : Gump(0, 0, 0, nullptr, 2, kWidth, kMenuBarHeight) {
  m_typeName = "menubar";
  layers[0].bitmap = FramedLayer(kWidth, kMenuBarHeight);
  layers[1].bitmap = FramedLayer(kStubWidth, kMenuBarHeight);
  foldToggle = new ToggleControl(5, 3, 0, kFoldOffArt, kFoldOnArt, 1, 902, "", 1, 0, 0);
  AddGump(foldToggle, this);
  // The buttons start where the stub ends, so the folded bitmap covers the toggle alone.
  int x = kStubWidth;
  for (int i = 0; i < 8; ++i) {
    const MenuButton& b = kButtons[i];
    // The lambda copies the function pointer, so it keeps no reference to the loop's b.
    auto* button = new TextButtonGump(x, 1, 0, kPushButton, 0, [action = b.action](Gump&) { action(); }, b.art, b.art, 0);
    button->hoverArt = b.art;
    if (b.caption != 0) {
      button->setCaptionId(b.caption);
    } else {
      button->setCaption(u"< ? >");
      g_contextHelpButton = button;
    }
    AddGump(button, this);
    buttons[i] = button;
    // Each button begins where the last one ended: a first button 60 wide at x 30 puts the second
    // at 90.
    x += button->width;
  }
}

void MenuBar::onDestroy() {
  // Each reference is cleared only while it still belongs to this bar, so a reference already
  // moved to a newer bar survives.
  if (g_menuBar == this) g_menuBar = nullptr;
  if (g_contextHelpButton && g_contextHelpButton->parent == this) g_contextHelpButton = nullptr;
}

// A bar whose toggle is gone counts as unfolded, so its buttons stay usable.
bool MenuBar::unfolded() const { return !KZ_IS_VALID(foldToggle) || foldToggle->on != 0; }

void MenuBar::draw(const Rect& clip) {
  // Outside the world the bar is neither drawn nor hit.
  active = g_inWorld;
  if (!active) return;
  const bool open = unfolded();
  currentLayer = open ? 0 : 1;
  // The buttons follow the toggle at every draw and must be switched before Gump::draw, or folded
  // buttons would still be active for that frame.
  for (TextButtonGump* button : buttons) {
    if (KZ_IS_VALID(button)) button->active = open;
  }
  Gump::draw(clip);
}

bool MenuBar::hitTest(int px, int py) {
  if (!g_inWorld) return false;
  // The layer comes from the toggle and not from currentLayer, which is only brought up to date by
  // draw. On the stub, px 29 is the last column that can hit, and a pixel of value 0 is a miss.
  const Bitmap16* b = layers[unfolded() ? 0 : 1].bitmap.get();
  if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
  return b->pixels[static_cast<size_t>(py) * b->width + static_cast<size_t>(px)] != 0;
}

void MenuBar::onMouseUp(int, int) { ReleaseCapturedGump(this); }

void MenuBar::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void KeepMenuBarInFront() {
  // A reference to a dead bar is reset first, so the branches below see either a live bar or null.
  if (!KZ_IS_VALID(g_menuBar)) g_menuBar = nullptr;
  if (!g_menuBar) {
    if (g_optDisableMenubar) return;
    g_menuBar = new MenuBar();
    AddGump(g_menuBar, nullptr);
    g_menuBar->bringToFront(1);
  } else if (g_optDisableMenubar) {
    g_menuBar->destroy();
    g_menuBar = nullptr;
  } else {
    g_menuBar->bringToFront(1);
  }
}

void OpenOwnPaperdoll() {
  if (g_player == nullptr) return;
  uint8_t message[5];
  // Bit 31 turns the use request into one for the paperdoll: serial 0x00000123 goes out as
  // 0x80000123.
  BuildUseRequest(message, g_player->serial | 0x80000000u);
  SendGameMessage(message);
}

namespace {
void SendPlayerCommand(uint16_t subcommand) {
  if (g_player == nullptr) return;
  uint8_t message[16] = {};
  BuildEncodedCommand(message, g_player->serial, subcommand, {});
  SendGameMessage(message);
}
}  // namespace

void RequestGuildGump() {
  // SendPlayerCommand makes the same test, but without this one the window would be noted as asked
  // for when no request had been sent.
  if (g_player == nullptr) return;
  SendPlayerCommand(kEncodedGuild);
  NoteWindowAsked(AskedWindow::Guild);
}
void RequestQuestLog() {
  if (g_player == nullptr) return;
  SendPlayerCommand(kEncodedQuestLog);
  NoteWindowAsked(AskedWindow::QuestLog);
}

void MenuRequestSkills() {
  if (g_player == nullptr) return;
  uint8_t message[10];
  BuildStatusRequest(message, 5, g_player->serial);
  SendGameMessage(message);
  SetSkillGumpRequested(1);
}

void MenuRequestHelp() { SendHelpRequest(); }

void MenuOpenBackpack() {
  if (g_player == nullptr) return;
  Item* pack = g_player->layers[kBackpackLayer];
  // The pack pointer is checked for a live object before its serial is read.
  if (pack == nullptr || !IsValidObject(pack, __FILE__, __LINE__)) return;
  uint8_t message[5];
  BuildUseRequest(message, pack->serial);
  SendGameMessage(message);
}

void MenuOpenChat() {
  // The first chat window in the list ends the search, so the request below goes out only when
  // there is none.
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (g->isChatWindow()) {
      g->bringToFront(0);
      ClampGumpToScreen(g);
      return;
    }
  }
  SendChatOpen(u"");
}

void MenuOpenContextHelp() {
  if (KZ_IS_VALID(g_contextHelpGump)) {
    ClampGumpToScreen(g_contextHelpGump);
    g_contextHelpGump->bringToFront(0);
    return;
  }
  auto* window = new ContextHelpGump();
  std::u16string page;
  ShowCurrentHelpPage(page);
  SetHtmlText(window, page, 0);
}

// Packs the two things the bar's look depends on into one number: 3 is open in the world, 2 is
// folded in the world, and 0 or 1 is outside it.
uint64_t MenuBar::lookOutside() const { return (g_inWorld ? 2u : 0u) | (unfolded() ? 1u : 0u); }
