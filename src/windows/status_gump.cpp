/*
 * Shows a mobile's status in a full form with numbers and a compact form with bars. Incoming
 * values go into the record of each window with that serial, and refresh then redraws three
 * bitmaps: the full background, the compact background, and the texts and bars laid over either.
 * draw copies the bitmaps of the current form to the screen. Two tables remember the serials that
 * have windows, one for party members and one for others. Compact windows can dock into groups,
 * kept both as a list and as neighbour links, which dockTo and undock change together.
 */
#include "windows/status_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/gump_text.h"
#include "settings/input_state.h"
#include "view/cursor.h"
#include "gump/minimize.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/party_messages.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "world/notoriety_hue.h"
#include "world/world_grid.h"
#include "view/targeting.h"
#include "windows/object_actions.h"
#include "windows/party.h"
#include "windows/target_gump.h"
#include "world/object_manager.h"
#include "world/spells.h"
#include "world/world_objects.h"

// The first index is kPartyTable or kOtherTable, and a serial of 0 marks a free slot.
uint32_t g_statusBarSerials[2][kStatusSlots] = {};
LiveRef<Gump> g_playerStatusHighlightGump;
uint32_t g_playerStatusHighlightSerial = 0;

namespace {

constexpr int kFullArt = 10860;
constexpr int kPlayerBarArt = 2051, kOtherBarArt = 2052, kPlayerWarBarArt = 2055;
constexpr int kBarBackArt = 2053, kBarFillArt = 2054, kPoisonFillArt = 2056, kCursedFillArt = 2057;
constexpr int kPartyBarBackArt = 40, kPartyFillArt = 41;
// Indexed by the lock state, 0 to 2.
constexpr int kLockArts[3] = {2435, 2437, 2092};
constexpr int kStatusGreyHue = 902;
constexpr int kPartyTable = 0, kOtherTable = 1;
constexpr char kReuseText[] = "You have too many non-party status bars open, reusing old status bar for new one.";

bool IsThePlayer(uint32_t serial) { return g_player != nullptr && g_player->serial == serial; }

void SendMobileStatusRequest(uint32_t serial) {
  uint8_t m[16];
  BuildStatusRequest(m, 4, serial);
  SendGameMessage(m);
}

template <typename Visit>
void ForEachStatusGump(Visit visit) {
  ForEachTopLevelGump([&visit](Gump* g) {
    if (g->isStatusGump()) visit(static_cast<StatusGump*>(g));
  });
}

// The health fill's state: 1 poisoned, 2 cursed (the status-bar flags or the server's flags).
int HealthState(const Mobile* mobile) {
  if (mobile == nullptr) return 0;
  // Poison is tested first, so a mobile that is both poisoned and cursed shows as poisoned.
  if (mobile->statusBarFlags.count(1) || (mobile->serverFlags & 0x04)) return 1;
  if (mobile->statusBarFlags.count(2) || (mobile->serverFlags & 0x08)) return 2;
  return 0;
}

// The width a bar fills: the whole width when the maximum is 0 or below the value.
int FillWidth(int width, int value, int maximum) {
  // An unknown maximum of 0 leaves here too, before it could become a divisor.
  if (maximum <= 0 || value > maximum) return width;
  if (value <= 0) return 0;
  // Rounds down: 33 of 100 on a bar of 109 pixels fills 35.
  return width * value / maximum;
}

void ClearBitmap(Bitmap16* b) {
  if (b) std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
}

void DrawStatusArt(Bitmap16* b, int art, int x, int y, int hue, int clipWidth = -1) {
  if (b == nullptr) return;
  Rect clip{0, 0, b->width, b->height};
  // A bar's fill is cut off at its width, not scaled: at x 34 with 35 pixels to fill, the art ends
  // at column 69. A width of 0 leaves nothing to draw.
  if (clipWidth >= 0) clip.right = std::min<int>(clip.right, x + clipWidth);
  if (clip.right <= clip.left) return;
  // A hue of 0 means the art's own colours, so real hues count from 1 here while g_currentHue
  // counts from 0.
  if (hue != 0) g_currentHue = hue - 1;
  DrawGumpInRect(hue != 0 ? HueSpanTransparent : CopySpanTransparent, art, clip, x, y, b->pixels.data(), b->width,
                 b->height);
}

void DrawText(Bitmap16* b, int x, int y, int font, int hue, const char* text, int clipRight = -1) {
  if (b == nullptr || text == nullptr || *text == 0) return;
  // clipRight is a column of the bitmap, not a width; -1 lets the text run to the bitmap's edge.
  Rect clip{0, 0, clipRight >= 0 ? std::min<int>(clipRight, b->width) : b->width, b->height};
  DrawAsciiText(x, y, font, hue, text, b->pixels.data(), b->width, clip);
}

void DrawCentred(Bitmap16* b, int x, int y, int span, int font, int hue, const char* text) {
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(font, text, &w, &h, &base);
  // A text 12 wide in a span of 30 starts 9 pixels in; one wider than the span sticks out on both
  // sides.
  DrawText(b, x + (span - w) / 2, y, font, hue, text);
}

}  // namespace

int FindStatusSlot(int table, uint32_t serial) {
  // The whole table is searched for the serial before a free slot is taken. Taking the first free
  // slot at once could enter a serial twice when its own slot lies further on. A full table
  // without the serial gives -1.
  for (int i = 0; i < kStatusSlots; ++i) {
    if (g_statusBarSerials[table][i] == serial) return i;
  }
  for (int i = 0; i < kStatusSlots; ++i) {
    if (g_statusBarSerials[table][i] == 0) return i;
  }
  return -1;
}

void ClearStatusSlots(uint32_t serial) {
  // Free slots hold 0 already, so there is nothing to clear for that serial.
  if (serial == 0) return;
  for (auto& table : g_statusBarSerials) {
    for (uint32_t& slot : table) {
      if (slot == serial) slot = 0;
    }
  }
}

namespace {

// Every status gump in memory, whether or not it stands among the windows.
std::vector<StatusGump*>& StatusGumpsInMemory() {
  // The constructor adds each gump and the destructor removes it, so the pointers here belong to
  // living objects.
  static std::vector<StatusGump*> all;
  return all;
}

}  // namespace

StatusGump* FindStatusGumpBySerial(uint32_t serial) {
  // Most mobiles have no status window: the few status gumps answer that without a walk of every window
  // (a crowd's texts among them).
  const std::vector<StatusGump*>& all = StatusGumpsInMemory();
  if (std::none_of(all.begin(), all.end(), [serial](const StatusGump* g) { return g->serial == serial; })) return nullptr;
  // Being in memory is not enough: the gump must also stand in the window list to be returned.
  for (Gump* g = g_gumpListHead; KZ_IS_VALID(g); g = g->next) {
    if (g->isStatusGump() && static_cast<StatusGump*>(g)->serial == serial) return static_cast<StatusGump*>(g);
  }
  return nullptr;
}

void CloseStatusGumpsOf(uint32_t serial) {
  ForEachStatusGump([&](StatusGump* g) {
    if (g->serial == serial) g->destroy();
  });
}

void RefreshStatusGumpsOf(uint32_t serial) {
  ForEachStatusGump([&](StatusGump* g) {
    if (g->serial == serial) g->refresh();
  });
}

bool HasStatusGumpOf(uint32_t serial) { return FindStatusGumpBySerial(serial) != nullptr; }

void StoreStatusInWindows(uint32_t serial, const MobileStatus& record, bool mayRename) {
  // A party member's stored name is updated even when no status window is open.
  if (PartyMember* member = g_partyList.find(serial)) {
    std::memcpy(member->name, record.name, sizeof member->name);
    // The copy may fill the whole array, so the last byte is forced to 0.
    member->name[sizeof member->name - 1] = 0;
  }
  ForEachStatusGump([&](StatusGump* g) {
    if (g->serial != serial) return;
    g->record = record;
    // beginRename takes its starting text from the record, so the record has to be stored first.
    if (mayRename) g->beginRename();
    g->refresh();
  });
  StoreTargetHits(serial, record.hitsMax, record.hits);
}

void StoreAttributesInWindows(uint32_t serial, const StatusAttributes& v) {
  ForEachStatusGump([&](StatusGump* g) {
    if (g->serial != serial) return;
    // A negative attribute means that no value came, and the window keeps its old one.
    if (v.hitsMax >= 0) g->record.hitsMax = static_cast<uint16_t>(v.hitsMax);
    if (v.hits >= 0) g->record.hits = static_cast<uint16_t>(v.hits);
    if (v.manaMax >= 0) g->record.manaMax = static_cast<uint16_t>(v.manaMax);
    if (v.mana >= 0) g->record.mana = static_cast<uint16_t>(v.mana);
    if (v.staminaMax >= 0) g->record.staminaMax = static_cast<uint16_t>(v.staminaMax);
    if (v.stamina >= 0) g->record.stamina = static_cast<uint16_t>(v.stamina);
    g->refresh();
  });
  // The target hits are stored as a pair, so they wait for an update that carries both.
  if (v.hitsMax >= 0 && v.hits >= 0) StoreTargetHits(serial, v.hitsMax, v.hits);
}

StatusGump::StatusGump(WorldObject* owner_, bool compact_) : Gump(0, 0, 0, owner_, 3, 1, 1) {
  StatusGumpsInMemory().push_back(this);
  m_typeName = "status gump";
  artId = kFullArt;
  // Without a valid owner the serial is not taken over, and the slot and mobile lookups below work
  // with the value it already has.
  if (owner_ != nullptr && IsValidObject(owner_, __FILE__, __LINE__)) serial = owner_->serial;
  ownerSerial = serial;
  const bool isPlayer = IsThePlayer(serial);
  GetGumpSize(kFullArt, m_fullWidth, m_fullHeight);
  // Rounds the width up to a multiple of 8: 401 becomes 408.
  m_fullWidth = (m_fullWidth + 7) & ~7;
  GetGumpSize(isPlayer ? kPlayerBarArt : kOtherBarArt, m_compactWidth, m_compactHeight);
  const int w = std::max({m_fullWidth, m_compactWidth, 1});
  const int h = std::max({m_fullHeight, m_compactHeight, 1});
  // The layers all get the larger of the two forms' sizes, so changing the form needs no new
  // bitmaps.
  for (GumpLayer& layer : layers) layer.bitmap = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
  minimizedWidth = m_compactWidth;
  minimizedHeight = m_compactHeight;
  // Needs the serial set above. It may close another mobile's window to free a slot.
  claimSlot();
  link(FindMobileBySerial(serial));

  // Centred on the pointer, ending at least a pixel inside the back buffer.
  minimized = compact_ ? 1 : 0;
  width = compact_ ? m_compactWidth : m_fullWidth;
  height = compact_ ? m_compactHeight : m_fullHeight;
  int cursorX = 0, cursorY = 0;
  GetCursorPosition(cursorX, cursorY);
  // The compact size is used for centring in both forms; the clamp below uses the size of the form
  // being opened.
  x = std::max(0, cursorX - m_compactWidth / 2);
  y = std::max(0, cursorY - m_compactHeight / 2);
  // On a back buffer 800 wide, a 151 wide window goes no further right than 648. The outer max
  // keeps the left edge visible when the window is wider than the screen.
  x = std::max(0, std::min(x, int(g_backBufferSize.width) - width - 1));
  y = std::max(0, std::min(y, int(g_backBufferSize.height) - height - 1));
  // Both forms start from the same place; later each keeps its own.
  normalX = x;
  normalY = y;
  minimizedX = x;
  minimizedY = y;

  static constexpr int kLockY[3] = {78, 105, 133};
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value because the callback runs long after this loop. The locks
    // send commands 100 to 102, which onCommand turns back into 0 to 2.
    auto* lock = new ButtonGump(40, kLockY[i], 0, kPushButton, 0, [i](Gump& parent) {
      static_cast<StatusGump&>(parent).onCommand(100 + i);
    }, kLockArts[0], kLockArts[0], 0);
    // Locks stay inactive until refreshStatLocks gives them the art of a lock state.
    lock->active = false;
    AddGump(lock, this);
    m_locks[i] = lock;
  }
  if (g_partyList.isMember(serial) && FindMobileBySerial(serial) != nullptr) addPartyButtons();
  auto* minimize = new ButtonGump(385, 146, 408, 168, 0, kPushButton, 0, [](Gump& parent) {
    auto& status = static_cast<StatusGump&>(parent);
    status.setCompact(true);
  }, 0);
  AddGump(minimize, this);
  // Drawn last, when the layers, the size and the buttons are all in place.
  refresh();
}

// Without this, FindStatusGumpBySerial would read the serial of a freed gump.
StatusGump::~StatusGump() { std::erase(StatusGumpsInMemory(), this); }

// Looked up at each call, so the result is null while the mobile is not known to the client. The
// window itself can outlive that.
Mobile* StatusGump::mobile() const { return FindMobileBySerial(serial); }

void StatusGump::link(Mobile* m) {
  if (m == nullptr) return;
  owner = m;
  // The mobile points back to at most two windows. A third still takes it as owner but gets no
  // link from it.
  if (m->detailGump == nullptr) {
    m->detailGump = this;
  } else if (m->secondGump == nullptr) {
    m->secondGump = this;
  }
}

void StatusGump::claimSlot() {
  // The player's own window takes no slot, so it does not count against the other bars.
  if (serial == 0 || IsThePlayer(serial)) return;
  if (g_partyList.isMember(serial)) {
    // A member who already has a slot among the others is moved; one who has none gets a slot of
    // the party table. If that table is full the window opens without a slot.
    if (!moveToPartySlot()) {
      const int slot = FindStatusSlot(kPartyTable, serial);
      if (slot >= 0) g_statusBarSerials[kPartyTable][slot] = serial;
    }
    return;
  }
  int slot = FindStatusSlot(kOtherTable, serial);
  if (slot < 0) {
    for (int i = 0; i < kStatusSlots; ++i) {
      const uint32_t old = g_statusBarSerials[kOtherTable][i];
      // The table is full, so the first slot whose serial has no target window is reused. If each
      // one has a target window, slot stays -1 and the new bar opens without an entry.
      if (FindTargetGumpBySerial(old) != nullptr) continue;
      CloseStatusGumpsOf(old);
      // Closing the window may already have told the server and cleared the slot in onDestroy.
      // This handles a slot that is still occupied, and the test keeps the message from being sent
      // twice.
      if (g_statusBarSerials[kOtherTable][i] == old) {
        SendCloseStatusBar(old);
        ClearStatusSlots(old);
      }
      ShowSystemMessage(0, 3, kReuseText);
      slot = i;
      break;
    }
  }
  if (slot >= 0) g_statusBarSerials[kOtherTable][slot] = serial;
}

bool StatusGump::moveToPartySlot() {
  bool inOthers = false;
  for (uint32_t& s : g_statusBarSerials[kOtherTable]) {
    if (s == serial && serial != 0) inOthers = true;
  }
  // Only a serial listed among the others can be moved; the caller deals with the rest.
  if (!inOthers) return false;
  for (uint32_t& s : g_statusBarSerials[kPartyTable]) {
    if (s == 0) {
      // The old slot is freed only once a free party slot is found, so a full party table leaves
      // the serial where it was.
      for (uint32_t& o : g_statusBarSerials[kOtherTable]) {
        if (o == serial) o = 0;
      }
      s = serial;
      return true;
    }
  }
  return false;
}

void StatusGump::addPartyButtons() {
  static constexpr int kArts[2] = {2360, 2361};
  static constexpr int kY[2] = {20, 33};
  for (int i = 0; i < 2; ++i) {
    // refresh calls this again and again, so a button that still exists is kept.
    if (KZ_IS_VALID(m_spellButtons[i])) continue;
    auto* button = new ButtonGump(16, kY[i], 0, kAutoRepeatButton, 0, [i](Gump& parent) {
      parent.onCommand(i);
    }, kArts[i], 2362, 1);
    AddGump(button, this);
    m_spellButtons[i] = button;
  }
}

void StatusGump::removePartyButtons() {
  for (Gump*& button : m_spellButtons) {
    DestroyGump(button);
    // The pointer is cleared so that addPartyButtons makes a new button when the mobile comes
    // back.
    button = nullptr;
  }
}

void StatusGump::refreshStatLocks() {
  for (int i = 0; i < 3; ++i) {
    auto* lock = static_cast<ButtonGump*>(m_locks[i]);
    if (!KZ_IS_VALID(lock)) continue;
    // States above 2 are shown with the last art, which keeps the index inside the table.
    const int art = kLockArts[std::min<int>(lockStates[i], 2)];
    lock->artId = art;
    lock->pressedArt = art;
    lock->active = true;
  }
}

void StatusGump::beginRename() {
  // A second request while the input is open would otherwise replace the text being typed.
  if (KZ_IS_VALID(m_renameInput)) return;
  char name[31] = {};
  // 30 bytes go into a zeroed array of 31, so the name is terminated even when it fills its field.
  std::memcpy(name, record.name, 30);
  auto* input = new InputControl(InputControl::Sized{}, 13, 12, 0, m_compactWidth - 32, 16, kInputText, 29, 1,
                                 kStatusGreyHue, 1, 0, 0);
  input->setText(name);
  AddGump(input, this);
  m_renameInput = input;
}

void StatusGump::onEnter() {
  if (!KZ_IS_VALID(m_renameInput)) return;
  const std::string text = static_cast<InputControl*>(m_renameInput)->text();
  // A result other than 0 refuses the name: the message is shown, nothing is sent and the input
  // stays open.
  if (IsValidCharacterName(text.c_str()) != 0) {
    ShowMessageBox(u"Unacceptable name.", this, false, false, true, false);
    return;
  }
  uint8_t m[40];
  BuildRenameRequest(m, serial, text.c_str());
  // The record is not changed here; the window shows a new name once a status record carrying it
  // is stored.
  SendGameMessage(m);
  ReleaseKeyboardFocus();
}

void StatusGump::setCompact(bool compact_) {
  if (compact_ == compact()) return;
  // The compact form is the minimized state: it goes to its own place (a point of the minimized grid
  // with "AutoArrangeMinimized") and comes back to where the full form stood.
  if (compact_) {
    MinimizeStatusGump(this);
  } else {
    RestoreMinimizedGump(this);
  }
  // Set after the minimize and restore calls, so the window ends with the size of its form
  // whatever those calls set.
  width = compact_ ? m_compactWidth : m_fullWidth;
  height = compact_ ? m_compactHeight : m_fullHeight;
  // Only compact bars dock, so one that opens to its full form leaves its group.
  if (!compact_) undock();
  refresh();
}

void StatusGump::refresh() {
  if (!active) return;
  Mobile* m = mobile();
  // The window was opened or left without an owner and the mobile is known now: link them and ask
  // the server for its status.
  if (owner == nullptr && m != nullptr) {
    link(m);
    SendMobileStatusRequest(serial);
  }
  // onCommand sets the flag after casting from a party button. Once targeting begins, this
  // window's mobile is sent as the target. The flag is cleared first, so one cast answers one
  // target.
  if (answerTarget && g_targeting && m != nullptr) {
    answerTarget = false;
    SendTargetSerial(m->serial);
  }
  const bool party = g_partyList.isMember(serial);
  if (party) {
    // A member's buttons come and go with the mobile, since the spell needs it as a target.
    if (m != nullptr) {
      addPartyButtons();
    } else {
      removePartyButtons();
    }
  }
  const DrawnFrom now = drawnFromNow(m);
  if (pictureUpToDate(now)) return;
  drawBackgrounds(m);
  ClearBitmap(layers[2].bitmap.get());
  // Until a name has been stored, the text layer stays empty and only the background shows.
  if (record.name[0] != 0 || KZ_IS_VALID(m_renameInput)) {
    drawBars(m);
    if (compact()) {
      drawName(m);
    } else {
      drawTexts(m);
    }
  }
  m_drawnFrom = now;
  // Read after the drawing, so the window's own writes are included and only a later write by
  // other code makes the revisions differ.
  for (size_t i = 0; i < 3; ++i) m_drawnRevisions[i] = i < layers.size() && layers[i].bitmap ? layers[i].bitmap->pixels.revision() : 0;
  m_drawn = true;
}

// Everything the three pictures are drawn from besides the art and the fonts.
StatusGump::DrawnFrom StatusGump::drawnFromNow(Mobile* m) const {
  // Whatever else the draw methods come to depend on has to be added to DrawnFrom too, or refresh
  // would take an outdated picture for a current one.
  DrawnFrom now;
  now.record = record;
  now.hasMobile = m != nullptr;
  now.party = g_partyList.isMember(serial);
  now.player = IsThePlayer(serial);
  // now.player is true only when g_player is set, so the pointer may be followed after that test.
  now.warMode = now.player && g_player->warMode;
  now.compact = compact();
  now.renaming = KZ_IS_VALID(m_renameInput);
  if (m != nullptr) {
    now.notoriety = m->getNotoriety();
    now.notorietyHue = GetNotorietyHue(*m);
  }
  now.healthState = HealthState(m);
  return now;
}

bool StatusGump::pictureUpToDate(const DrawnFrom& now) const {
  if (!m_drawn) return false;
  // A picture written by another hand since (the minimizing clears the texts) is drawn again.
  for (size_t i = 0; i < 3; ++i) {
    // A missing layer counts as revision 0, the same value refresh stores for it.
    const uint64_t revision = i < layers.size() && layers[i].bitmap ? layers[i].bitmap->pixels.revision() : 0;
    if (revision != m_drawnRevisions[i]) return false;
  }
  return now == m_drawnFrom;
}

void StatusGump::drawBackgrounds(Mobile* m) {
  Bitmap16* full = layers[0].bitmap.get();
  ClearBitmap(full);
  DrawStatusArt(full, kFullArt, 0, 0, 0);
  Bitmap16* bar = layers[1].bitmap.get();
  // For a party member this art shows only behind the full form's drawing; in the compact form
  // drawName clears it again.
  if (g_partyList.isMember(serial)) {
    ClearBitmap(bar);
    DrawStatusArt(bar, kOtherBarArt, 0, 0, 0);
    return;
  }
  ClearBitmap(bar);
  if (IsThePlayer(serial)) {
    DrawStatusArt(bar, g_player->warMode ? kPlayerWarBarArt : kPlayerBarArt, 0, 0, 0);
  } else if (m == nullptr) {
    // A mobile that is not known to the client has its bar drawn in grey.
    DrawStatusArt(bar, kOtherBarArt, 0, 0, kStatusGreyHue);
  } else {
    const int notoriety = m->getNotoriety();
    const int hue = GetNotorietyHue(*m);
    // Notorieties 3 and 4 keep the art's own colours instead of taking the notoriety hue.
    DrawStatusArt(bar, kOtherBarArt, 0, 0, (notoriety == 3 || notoriety == 4) ? 0 : hue);
  }
}

void StatusGump::drawBars(Mobile* m) {
  Bitmap16* b = layers[2].bitmap.get();
  const int state = HealthState(m);
  const bool party = g_partyList.isMember(serial);
  const bool player = IsThePlayer(serial);
  auto bar = [&](int x, int y, int width, int value, int maximum, int back, int fill, int hue) {
    DrawStatusArt(b, back, x, y, 0);
    // The fill goes over the background art and is cut to the share of value in maximum.
    DrawStatusArt(b, fill, x, y, hue, FillWidth(width, value, maximum));
  };
  const MobileStatus& r = record;
  if (party) {
    if (m == nullptr) {
      // An absent member gets three full grey bars (1 of 1), as the stored values may be out of
      // date.
      for (int y : {20, 33, 46}) bar(34, y, 109, 1, 1, kPartyBarBackArt, kPartyFillArt, kStatusGreyHue);
      return;
    }
    // Party bars show poison and curse by hue; the other bars use a separate fill art for each
    // state.
    const int healthHue = state == 1 ? 368 : state == 2 ? 53 : 0;
    bar(34, 20, 109, r.hits, r.hitsMax, kPartyBarBackArt, kPartyFillArt, healthHue);
    bar(34, 33, 109, r.mana, r.manaMax, kPartyBarBackArt, kPartyFillArt, 1153);
    bar(34, 46, 109, r.stamina, r.staminaMax, kPartyBarBackArt, kPartyFillArt, 16);
    return;
  }
  const int healthFill = state == 1 ? kPoisonFillArt : state == 2 ? kCursedFillArt : kBarFillArt;
  if (player) {
    // The full form shows these values as numbers in drawTexts.
    if (!compact()) return;
    bar(34, 12, 109, r.hits, r.hitsMax, kBarBackArt, healthFill, 0);
    bar(34, 25, 109, r.mana, r.manaMax, kBarBackArt, kBarFillArt, 0);
    bar(34, 38, 109, r.stamina, r.staminaMax, kBarBackArt, kBarFillArt, 0);
    return;
  }
  if (!compact()) return;
  if (m == nullptr) {
    // A value of 0 of 1 fills nothing, so only the empty background is drawn.
    bar(34, 38, 114, 0, 1, kBarBackArt, kBarFillArt, 0);
    return;
  }
  // For mobiles outside the party only the health is shown.
  bar(34, 38, 109, r.hits, r.hitsMax, kBarBackArt, healthFill, 0);
}

void StatusGump::drawName(Mobile* m) {
  // The rename input stands where the name would be drawn.
  if (KZ_IS_VALID(m_renameInput)) return;
  Bitmap16* b = layers[2].bitmap.get();
  char name[31] = {};
  std::memcpy(name, record.name, 30);
  int w = 0, h = 0, base = 0;
  // Measures a fixed text with a tall letter and a descender, so that the line height h does not
  // depend on the letters of the name.
  MeasureAsciiText(1, "Aq", &w, &h, &base);
  if (g_partyList.isMember(serial)) {
    // Takes away the background that drawBackgrounds put there, leaving only name and bars. It
    // happens before refresh notes the revisions, so it does not count as a change by other code.
    ClearBitmap(layers[1].bitmap.get());
    if (IsThePlayer(serial)) {
      DrawText(b, 16, h + 4, 3, 1153, "[* SELF *]", 138);
    } else if (m == nullptr) {
      DrawText(b, 16, h + 4, 1, kStatusGreyHue, name, 138);
    } else {
      DrawText(b, 16, h + 4, 3, GetNotorietyHue(*m), name, 138);
    }
    return;
  }
  // The player's own bar outside a party has no name.
  if (IsThePlayer(serial)) return;
  DrawText(b, 16, h + 14, 1, kStatusGreyHue, name, 138);
}

void StatusGump::drawTexts(Mobile*) {
  Bitmap16* b = layers[2].bitmap.get();
  const MobileStatus& r = record;
  char name[31] = {};
  std::memcpy(name, r.name, 30);
  DrawCentred(b, 40, 50, 350, 1, kStatusGreyHue, name);
  // Shared by the helpers below; each text is drawn before the next one overwrites the buffer.
  char t[32];
  auto u = [&](int x, int y, unsigned value) {
    std::snprintf(t, sizeof t, "%u", value);
    DrawText(b, x, y, 1, kStatusGreyHue, t);
  };
  // Writes a value above its maximum, both centred in the same span; rule then draws the line
  // between them.
  auto over = [&](int x, int y1, int y2, int span, unsigned value, unsigned maximum) {
    std::snprintf(t, sizeof t, "%u", value);
    DrawCentred(b, x, y1, span, 1, kStatusGreyHue, t);
    std::snprintf(t, sizeof t, "%u", maximum);
    DrawCentred(b, x, y2, span, 1, kStatusGreyHue, t);
  };
  u(88, 87, r.strength);
  u(88, 115, r.dexterity);
  u(88, 143, r.intelligence);
  // The fraction rule: two underline runs two pixels apart, so that it has no gaps.
  auto rule = [&](int x, int y) {
    DrawText(b, x, y, 1, kStatusGreyHue, "____");
    DrawText(b, x + 2, y, 1, kStatusGreyHue, "___");
  };
  over(148, 70, 83, 30, r.hits, r.hitsMax);
  rule(145, 83);
  over(148, 98, 111, 30, r.stamina, r.staminaMax);
  rule(145, 111);
  over(148, 126, 139, 30, r.mana, r.manaMax);
  rule(145, 139);
  u(220, 87, r.statCap);
  // Luck is stored unsigned but may be negative: 65531 is shown as -5. The resistances below are
  // read the same way.
  std::snprintf(t, sizeof t, "%d", int16_t(r.luck));
  DrawText(b, 220, 115, 1, kStatusGreyHue, t);
  over(217, 126, 139, 34, r.weight, r.weightMax);
  rule(215, 139);
  std::snprintf(t, sizeof t, "%u-%u", unsigned(r.damageFirst), unsigned(r.damageSecond));
  DrawText(b, 280, 87, 1, kStatusGreyHue, t);
  u(280, 115, r.gold);
  std::snprintf(t, sizeof t, "%u/%u", unsigned(r.followers), unsigned(r.followersMax));
  DrawText(b, 285, 143, 1, kStatusGreyHue, t);
  const int resists[5] = {int16_t(r.armor), int16_t(r.fireResist), int16_t(r.coldResist), int16_t(r.poisonResist),
                          int16_t(r.energyResist)};
  static constexpr int kResistY[5] = {84, 101, 116, 129, 143};
  for (int i = 0; i < 5; ++i) {
    std::snprintf(t, sizeof t, "%d", resists[i]);
    // A negative number starts 7 pixels further left to make room for its minus sign.
    DrawText(b, resists[i] < 0 ? 348 : 355, kResistY[i], 1, kStatusGreyHue, t);
  }
}

void StatusGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Rect screen{ax, ay, ax + width, ay + height};
  if (g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    // The background of the current form comes first, then the texts and bars on top of it.
    for (int layer : {compact() ? 1 : 0, 2}) {
      const Bitmap16* b = layers[layer].bitmap.get();
      if (b) BlitRect(CopySpanTransparent, b->pixels.data(), overlap, b->width, b->height, ax, ay, g_gumpLayerTarget);
    }
  }
  ForEachChildGumpBackToFront(this, [this, &clip](Gump* child) {
    auto* button = child->isButtonGump() ? static_cast<ButtonGump*>(child) : nullptr;
    // A button is drawn only in the form its minimizedView names, and other children, such as the
    // rename input, only in the compact form.
    if (button != nullptr && (button->minimizedView != 0) != compact()) return;
    if (button == nullptr && !compact()) return;
    child->draw(clip);
  });
}

bool StatusGump::hitTest(int lx, int ly) {
  if (lx < 0 || ly < 0 || lx >= width || ly >= height) return false;
  const Bitmap16* b = layers[compact() ? 1 : 0].bitmap.get();
  if (b == nullptr || lx >= b->width || ly >= b->height) return false;
  // Pixels are stored row by row and 0 is transparent. In the compact form of a party bar drawName
  // has cleared this layer, so without the party test below its empty parts could not be clicked
  // or dragged.
  if (b->pixels[size_t(ly) * b->width + size_t(lx)] != 0) return true;
  // A transparent pixel misses only over a present mobile that is not in the party.
  return mobile() == nullptr || g_partyList.isMember(serial);
}

void StatusGump::pressedWhileTargeting(Mobile* m) {
  if (m == nullptr) return;
  TargetObject(m);
}

void StatusGump::onMouseDown(int lx, int ly) {
  m_leftHeld = true;
  // A click on the window answers a pending target with its mobile; an absent mobile is ignored
  // and the press goes on as usual.
  if (g_targeting && g_targetCallback != nullptr) pressedWhileTargeting(mobile());
  bringGroupToFront();
  CountPress(m_clickState, m_clickTime);
  // Kept for onMouseDrag, which measures the movement from here.
  pressX = lx;
  pressY = ly;
}

void StatusGump::bringGroupToFront() {
  if (!docked()) {
    bringToFront(0);
    return;
  }
  std::vector<StatusGump*> group;
  for (StatusGump* g = groupHead; g != nullptr; g = g->groupNext) group.push_back(g);
  for (StatusGump* g : group) {
    // The pressed window is left out and raised last, so it ends up above the rest of its group.
    if (g != this) g->bringToFront(0);
  }
  bringToFront(0);
}

void StatusGump::onMouseDrag(int lx, int ly) {
  if (!m_leftHeld) return;
  if (!m_dragStarted) {
    // The pointer must move more than kDragDistance along one axis before the window follows, so a
    // slightly unsteady click does not move it.
    if (std::abs(lx - pressX) <= kDragDistance && std::abs(ly - pressY) <= kDragDistance) return;
    m_dragStarted = true;
    // A press that became a drag can no longer count towards a double click.
    m_clickState = 0;
  }
  const int dx = lx - pressX, dy = ly - pressY;
  if (docked()) {
    // Docked bars move as one group and look for no new neighbour.
    moveGroupBy(dx, dy);
    return;
  }
  MoveGumpBy(this, dx, dy, 1, 1);
  if (compact()) lookForDock();
}

void StatusGump::moveGroupBy(int dx, int dy) {
  const int oldX = x, oldY = y;
  MoveGumpBy(this, dx, dy, 1, 1);
  // MoveGumpBy may move the window less than asked, so the others follow by the distance really
  // covered. If 20 pixels were asked and 5 done, all move 5 and stay joined.
  const int mx = x - oldX, my = y - oldY;
  for (StatusGump* g = groupHead; g != nullptr; g = g->groupNext) {
    if (g == this) continue;
    g->x += mx;
    g->y += my;
  }
}

void StatusGump::lookForDock() {
  // Found anew at each move, so a bar pulled away again forgets its earlier target.
  dockTarget = nullptr;
  dockSide = 0;
  for (Gump* g = g_gumpListHead; KZ_IS_VALID(g); g = g->next) {
    if (g == this || !g->isStatusGump()) continue;
    auto* other = static_cast<StatusGump*>(g);
    if (!other->compact()) continue;
    // ox and oy run from this bar's centre to the other's, so a negative ox means that this bar is
    // to the right.
    const int ox = (other->x + other->width / 2) - (x + width / 2);
    const int oy = (other->y + other->height / 2) - (y + height / 2);
    const int dx = std::abs(x - other->x), dy = std::abs(y - other->y);
    // Only bars that would overlap, or nearly so, come into question.
    if (dx >= width || dy >= height) continue;
    int side = 0;
    // The larger offset decides the axis. With this bar at (250, 105), the other at (120, 100) and
    // both 150 wide and 60 high, dx is 130, dy is 5 and ox is -130: it docks on the right and
    // snaps to x 270, y 100.
    if (dx > dy) {
      side = ox < 0 ? kDockRight : kDockLeft;
    } else {
      side = oy < 0 ? kDockBelow : kDockAbove;
    }
    StatusGump* taken = side == kDockRight ? other->right : side == kDockLeft ? other->left
                        : side == kDockBelow ? other->below : other->above;
    // A side that already has a neighbour is not offered; the search goes on with the next window.
    if (taken != nullptr) continue;
    dockTarget = other;
    dockSide = side;
    switch (side) {
      // The bar snaps into place during the drag, but the links are made only when the button is
      // released.
      case kDockRight: x = other->x + other->width; y = other->y; break;
      case kDockLeft: x = other->x - width; y = other->y; break;
      case kDockBelow: y = other->y + other->height; x = other->x; break;
      default: y = other->y - height; x = other->x; break;
    }
    return;
  }
}

void StatusGump::dockTo(StatusGump* target, int side) {
  // Expects this bar to be in no group, as its list links are overwritten below; onMouseUp tests
  // that first.
  switch (side) {
    case kDockRight:
      target->right = this;
      left = target;
      // Also joins the bar that now lies diagonally from the target. If the bar above the target
      // has a right neighbour, that one stands directly above this bar, so both get a link. The
      // other cases do the same for their sides.
      if (target->above && target->above->right) above = target->above->right, above->below = this;
      if (target->below && target->below->right) below = target->below->right, below->above = this;
      break;
    case kDockLeft:
      target->left = this;
      right = target;
      if (target->above && target->above->left) above = target->above->left, above->below = this;
      if (target->below && target->below->left) below = target->below->left, below->above = this;
      break;
    case kDockBelow:
      target->below = this;
      above = target;
      if (target->left && target->left->below) left = target->left->below, left->right = this;
      if (target->right && target->right->below) right = target->right->below, right->left = this;
      break;
    default:
      target->above = this;
      below = target;
      if (target->left && target->left->above) left = target->left->above, left->right = this;
      if (target->right && target->right->above) right = target->right->above, right->left = this;
      break;
  }
  // The first docking makes the target the head of a new group.
  if (target->groupHead == nullptr) {
    target->groupHead = target;
    target->groupNext = nullptr;
  }
  groupHead = target->groupHead;
  // New members are added at the end, so the head, which every member points to, stays the same.
  StatusGump* tail = groupHead;
  while (tail->groupNext != nullptr) tail = tail->groupNext;
  tail->groupNext = this;
  groupNext = nullptr;
}

void StatusGump::undock() {
  if (groupHead != nullptr) {
    StatusGump* head = groupHead;
    std::vector<StatusGump*> rest;
    // The list is rebuilt from the remaining members. They stay one group even if this bar was the
    // only one joining them side by side.
    for (StatusGump* g = head; g != nullptr; g = g->groupNext) {
      if (g != this) rest.push_back(g);
    }
    for (StatusGump* g : rest) {
      // The first remaining bar becomes the head, so the head itself may leave: from A, B, C
      // without A, B leads and is followed by C. A single remaining bar is no group and gets no
      // head.
      g->groupHead = rest.size() > 1 ? rest.front() : nullptr;
      // Cleared for all before relinking, so that the last member ends the list.
      g->groupNext = nullptr;
    }
    for (size_t i = 0; i + 1 < rest.size(); ++i) rest[i]->groupNext = rest[i + 1];
    if (rest.size() == 1) rest.front()->left = rest.front()->right = rest.front()->above = rest.front()->below = nullptr;
  }
  // A neighbour's link is cleared only while it points back here. Both directions must go, or the
  // neighbour would keep a pointer to a window that may be closing.
  if (left && left->right == this) left->right = nullptr;
  if (right && right->left == this) right->left = nullptr;
  if (above && above->below == this) above->below = nullptr;
  if (below && below->above == this) below->above = nullptr;
  left = right = above = below = nullptr;
  groupHead = groupNext = nullptr;
}

void StatusGump::beginPull() {
  m_leftHeld = true;
  // Acts as if the window had been pressed in its middle and the drag had already begun, so it
  // follows the pointer without the usual starting distance.
  m_dragStarted = true;
  m_clickState = 0;
  pressX = width / 2;
  pressY = height / 2;
}

void StatusGump::onMouseUp(int, int) {
  m_leftHeld = false;
  // Alt takes the bar out of its group before the docking test.
  if (platform::GetKeyModifiers().alt) undock();
  // The target was found during the drag and may have closed since, so it is checked again.
  if (dockTarget != nullptr && KZ_IS_VALID(dockTarget) && !docked()) dockTo(dockTarget, dockSide);
  dockTarget = nullptr;
  dockSide = 0;
  ReleaseCapturedGump(this);
  m_dragStarted = false;
  // Only the second press of a double click goes on from here.
  if (m_clickState != 2) return;
  m_clickState = 0;
  // A double click on the full form only leaves the group.
  if (!compact()) {
    undock();
    return;
  }
  if (IsThePlayer(serial)) {
    undock();
    setCompact(false);
    return;
  }
  // For another mobile the double click is passed on as if made on the mobile itself.
  if (Mobile* m = mobile()) DoubleClickObject(m);
}

void StatusGump::onMouseTick() {
  // The time for a second press is over, so the click is forgotten. If the button is still held,
  // the drag begins without the starting distance.
  if (m_clickState == 1 && CurrentTick() - m_clickTime > GetDoubleClickTime()) {
    m_clickState = 0;
    if (m_leftHeld) m_dragStarted = true;
  }
}

void StatusGump::onMouseOver(int, int) {
  ShowWindowHoverCursor();
  if (Mobile* shown = mobile(); shown != nullptr) {
    g_playerStatusHighlightGump = this;
    g_playerStatusHighlightSerial = serial;
    // The world draws the player's hovered status mobile in its notoriety hue.
    if (g_player != nullptr && g_player->hoveredSerial != serial) {
      // Done only when the hovered serial changes, so resting the pointer on the window does not
      // redraw the mobile again and again.
      g_player->hoveredSerial = serial;
      g_player->highlightingGump = this;
      InvalidateObjectRect(shown);
    }
  }
}

void StatusGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (!docked()) {
    destroy();
    return;
  }
  // The group is collected first: each closing bar's undock rewrites the links of the others.
  std::vector<StatusGump*> group;
  for (StatusGump* g = groupHead; g != nullptr; g = g->groupNext) group.push_back(g);
  for (StatusGump* g : group) {
    // Checked one by one, as closing an earlier member may have ended a later one.
    if (KZ_IS_VALID(g)) g->destroy();
  }
}

std::u16string StatusGump::getTooltipText(int sx, int sy) {
  if (compact()) return Gump::getTooltipText(sx, sy);
  int lx = sx, ly = sy;
  ToGumpLocalPosition(this, lx, ly);
  struct Spot {
    int left, top, right, bottom, text;
  };
  static constexpr Spot kSpots[] = {
      {56, 69, 121, 95, 1061146},   {56, 97, 121, 123, 1061147},   {56, 125, 121, 151, 1061148},
      {123, 69, 185, 95, 1061149},  {123, 97, 185, 123, 1061150},  {123, 125, 185, 151, 1061151},
      {187, 69, 256, 95, 1061152},  {187, 97, 256, 123, 1061153},  {187, 125, 256, 151, 1061154},
      {258, 69, 330, 95, 1061155},  {258, 97, 330, 123, 1061156},  {258, 125, 330, 151, 1061157},
      {332, 69, 382, 89, 1061158},  {332, 91, 382, 104, 1061159},  {332, 106, 382, 118, 1061160},
      {332, 120, 382, 132, 1061161}, {332, 134, 382, 151, 1061162},
  };
  int id = 0;
  for (const Spot& spot : kSpots) {
    // Both edges belong to a spot. The spots do not overlap, so at most one matches and their
    // order does not matter.
    if (lx >= spot.left && lx <= spot.right && ly >= spot.top && ly <= spot.bottom) id = spot.text;
  }
  if (id == 0) return Gump::getTooltipText(sx, sy);
  const WideString* text = GetGumpText(id);
  return text ? std::u16string(text->c_str(), size_t(text->length())) : std::u16string();
}

void StatusGump::lockPressed(int stat) {
  // Steps through 0, 1, 2 and back to 0. stat must be 0 to 2, which onCommand ensures.
  lockStates[stat] = static_cast<uint8_t>((lockStates[stat] + 1) % 3);
  // The new state shows at once, without waiting for an answer from the server.
  refreshStatLocks();
  uint8_t m[12];
  BuildGeneralCommand(m, 0x1A);
  PacketWriteU8(m, static_cast<uint32_t>(stat));
  PacketWriteU8(m, lockStates[stat]);
  SendGameMessage(m);
}

void StatusGump::onCommand(int command) {
  // Commands 100 to 102 come from the stat locks; 0 and 1 come from the two party buttons.
  if (command >= 100 && command < 103) {
    lockPressed(command - 100);
    return;
  }
  if (command == 0 || command == 1) {
    SendCastSpell(command == 0 ? 29 : 11, 0, false);
    // The spell's target is sent later, by refresh, once targeting has begun.
    answerTarget = true;
  }
}

void StatusGump::onDestroy() {
  // The global and the player's references are dropped first, so that nothing points to this
  // window after it is gone.
  if (g_playerStatusHighlightGump == this) g_playerStatusHighlightGump = nullptr;
  if (g_player != nullptr && g_player->highlightingGump == this) {
    g_player->hoveredSerial = 0;
    g_player->highlightingGump = nullptr;
    // Redrawn so that the mobile loses its hover highlight.
    if (Mobile* m = mobile()) InvalidateObjectRect(m);
  }
  // Takes this window out of its neighbours' links and the group list while it still exists.
  undock();
  if (Mobile* m = mobile()) {
    if (m->detailGump == this) m->detailGump = nullptr;
    if (m->secondGump == this) m->secondGump = nullptr;
  }
  bool another = false;
  for (Gump* g = g_gumpListHead; KZ_IS_VALID(g); g = g->next) {
    // This window may still be in the list while it closes, so it must not count as another one.
    if (g != this && g->isStatusGump() && static_cast<StatusGump*>(g)->serial == serial) another = true;
  }
  // The server is told, and the slot freed, only when neither another status window nor a target
  // window shows this serial.
  if (!another && FindTargetGumpBySerial(serial) == nullptr && serial != 0) {
    SendCloseStatusBar(serial);
    ClearStatusSlots(serial);
  }
}
