/*
 * Saves the window layout as a character serial followed by typed binary records, and plays it
 * back when a character's settings are loaded. LoadDesktop chooses the file and ApplyDesktopBytes
 * goes through it twice, first for the main window's size and then for the other records. Some
 * windows open at once; for those that wait on the server the place goes into
 * g_desktopRestoreTable, and containers and spellbooks are also queued in g_reopenQueue, which
 * ReopenSavedContainers works off. SaveDesktop does the reverse from the list of open windows.
 * g_desktopKept holds the places the window openers use.
 */
#include "windows/desktop.h"


#include <algorithm>
#include <array>
#include <iterator>

#include "base/file_manager.h"
#include "base/report.h"
#include "base/tick.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/files.h"
#include "settings/account_login.h"
#include "settings/char_data.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/display_settings.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "settings/settings_files.h"
#include "text/macros.h"
#include "text/chat_window.h"
#include "text/gm_chat_window.h"
#include "text/messenger.h"
#include "text/messenger_windows.h"
#include "windows/fighting_style_gump.h"
#include "windows/icon_gumps.h"
#include "windows/item_prop_gump.h"
#include "windows/pointer_gump.h"
#include "windows/radar_gump.h"
#include "windows/skills.h"
#include "windows/status_gump.h"
#include "windows/web_browser_window.h"
#include "world/equipment_layers.h"
#include "world/multi_cache.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

// Places waiting for windows that open later. ApplyDesktopBytes empties and refills it with each
// accepted layout.
DesktopRestoreTable g_desktopRestoreTable;
ReopenQueue g_reopenQueue;
// Set while the default layout's rules apply: the serial check is waived and containers stand for
// the player's backpack.
bool g_newbieLayout = false;
// Lasts for one paperdoll: ApplyDesktopPlaceToPaperdoll clears it when it uses it.
bool g_movePaperdollOutside = false;
LiveRef<Gump> g_layoutRadarGump;
LiveRef<Gump> g_layoutStatusGump;
// True from LoadDesktop until a window record has placed the main window; full screen leaves it
// true.
bool g_windowGeometryPending = true;
DesktopKeptGeometry g_desktopKept;

namespace {

constexpr char kDesktopFile[] = "desktop.kzs";
constexpr char kDefaultDesktopFile[] = "desktop.nwb";
constexpr int kReopenPacingSeconds = 3;
// Set on the player's serial to make a use request ask for the paperdoll.
constexpr uint32_t kPaperdollRequestBit = 0x80000000u;
// The sizes the window takes: at least the base game window, at most 4096, in steps of 4.
constexpr int kMinWindowWidth = 640, kMinWindowHeight = 480, kMaxWindowSide = 4096;

// These values are the file format, so renumbering them would misread saved layouts. Types 8, 11,
// 17 and 19 are still read but not written here.
enum RecordType : uint8_t {
  kPaperdoll = 0,
  kStatus = 1,
  kJournal = 2,
  kContainer = 3,
  kSkills = 4,
  kSpellbook = 5,
  kOptions = 6,
  kFightingStyle = 7,
  kOldSpellIcon = 8,
  kPopupHelp = 9,
  kChat = 10,
  kOldWindow = 11,
  kGMChat = 12,
  kWebBrowser = 13,
  kMessenger = 14,
  kRadar = 15,
  kWindow = 16,
  kSizedContainer = 17,
  kEnd = 18,
  kSkipped = 19,
  kSkillIcon = 20,
  kAbilityIcon = 21,
  kCombatBook = 22,
  kItemProps = 23,
  kSpellIcon = 24,
};

// The bytes after the type byte of each record, by type (0 to 24); -1 where the type ends the layout.
constexpr int kPayloadBytes[] = {9,  9,  13, 13, 13, 14, 9,  9, 9, 8,  32, 24, 24,
                                 24, 24, 9,  25, 17, -1, 24, 9, 9, 10, 8,  12};

// -1 for 18 and for every type past the table: the layout ends there.
int PayloadBytes(uint8_t type) { return type < std::size(kPayloadBytes) ? kPayloadBytes[type] : -1; }

bool IsWindowRecord(uint8_t type) { return type == kWindow || type == kOldWindow; }


int32_t NowSecond() { return static_cast<int32_t>(g_getWallClockMs() / 1000); }

uint32_t PlayerSerial() { return g_player != nullptr ? g_player->serial : g_playerSerial; }

void SendUseRequest(uint32_t serial) {
  std::array<uint8_t, 64> message{};
  BuildUseRequest(message, serial);
  SendGameMessage(message.data());
}

void SendPlayerStatusRequest(uint8_t kind) {
  std::array<uint8_t, 64> message{};
  BuildStatusRequest(message, kind, PlayerSerial());
  SendGameMessage(message.data());
}

bool MessengerConnectionUp() { return g_vurSocket != nullptr && g_vurSocket->isOpen(); }

// Reads little-endian fields; a read past the end fails and every later read fails too.
class RecordReader {
 public:
  explicit RecordReader(const std::string& bytes) : m_bytes(bytes) {}
  bool u8(uint8_t& value) {
    if (!has(1)) return false;
    value = static_cast<uint8_t>(m_bytes[m_at++]);
    return true;
  }
  bool u16(uint16_t& value) {
    if (!has(2)) return false;
    // byte() returns an unsigned value, so a byte of 0x80 or more does not spread its sign into
    // the higher bits.
    value = static_cast<uint16_t>(byte(0) | byte(1) << 8);
    m_at += 2;
    return true;
  }
  bool u32(uint32_t& value) {
    if (!has(4)) return false;
    value = byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<uint32_t>(byte(3)) << 24;
    m_at += 4;
    return true;
  }
  bool i32(int32_t& value) {
    uint32_t raw = 0;
    if (!u32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  bool skip(size_t count) {
    if (!has(count)) return false;
    m_at += count;
    return true;
  }

 private:
  bool has(size_t count) {
    // m_at never passes the end of the string, so the subtraction cannot wrap.
    if (m_failed || m_bytes.size() - m_at < count) m_failed = true;
    return !m_failed;
  }
  uint32_t byte(size_t i) const { return static_cast<uint8_t>(m_bytes[m_at + i]); }
  // A reference, so the string has to outlive the reader.
  const std::string& m_bytes;
  size_t m_at = 0;
  bool m_failed = false;
};

class RecordWriter {
 public:
  // Keeps the low 8 bits. The wider writers build on it, low byte first: u16 of 0x1234 gives 34
  // 12, the order RecordReader expects.
  void u8(uint32_t value) { bytes.push_back(static_cast<char>(value & 0xFF)); }
  void u16(uint32_t value) {
    u8(value);
    u8(value >> 8);
  }
  void u32(uint32_t value) {
    u16(value);
    u16(value >> 16);
  }
  void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
  std::string bytes;
};

// 1024 x 768 is accepted; 1022 x 768 is not, as 1022 is no multiple of 4.
bool AcceptableWindowSize(int32_t width, int32_t height) {
  return width >= kMinWindowWidth && height >= kMinWindowHeight && width <= kMaxWindowSide &&
         height <= kMaxWindowSide && width % 4 == 0 && height % 4 == 0;
}

// ---- reading --------------------------------------------------------------------------------------

// A layout record's position kept for a window opened later: a point on the screen.
void ClampPointToScreen(int32_t& x, int32_t& y) {
  // The inner max keeps the upper bound from falling below the lower one while the back buffer has
  // no size, which std::clamp does not allow.
  x = std::clamp(x, 0, std::max(g_backBufferSize.width - 1, 0));
  y = std::clamp(y, 0, std::max(g_backBufferSize.height - 1, 0));
}

// A kept window place: x = -1 says none was kept (the window then opens at its own default place
// and size), and stays so.
void ClampKeptPlace(int32_t& x, int32_t& y) {
  if (x != -1) ClampPointToScreen(x, y);
}

void AddRestoreEntry(const DesktopRestoreEntry& entry) {
  DesktopRestoreTable& table = g_desktopRestoreTable;
  // The table is fixed in size: a layout with more saved places loses the places past the last
  // entry (those windows open where they would without a layout).
  if (table.count >= DesktopRestoreTable::kCapacity) return;
  // Entries stay in file order, and TakeDesktopRestoreEntry hands out the first of a type.
  DesktopRestoreEntry& kept = table.entries[table.count++];
  kept = entry;
  int32_t x = kept.x, y = kept.y;
  ClampPointToScreen(x, y);
  kept.x = x;
  kept.y = y;
}

// A serial is queued once however often the layout names it, since each queued serial leads to a
// request to the server.
void QueueForReopen(uint32_t serial) {
  if (std::find(g_reopenQueue.serials.begin(), g_reopenQueue.serials.end(), serial) == g_reopenQueue.serials.end()) {
    g_reopenQueue.serials.push_back(serial);
  }
  g_reopenQueue.drained = false;
}

// A container or spellbook record: its place is kept and its window asked for again.
void RestoreContainer(uint8_t type, uint32_t serial, int32_t x, int32_t y, uint8_t min, uint8_t page, uint16_t width,
                      uint16_t height) {
  // The default layout was made for no particular character, so the serial in its container
  // records is replaced by that of the player's backpack. Spellbooks keep the serial from the
  // file.
  if (g_newbieLayout && type != kSpellbook) {
    Item* backpack = g_player != nullptr ? g_player->layers[kBackpackLayer] : nullptr;
    // Without a backpack the default layout's container has nothing to stand for.
    if (backpack == nullptr) return;
    serial = backpack->serial;
  }
  DesktopRestoreEntry entry;
  entry.type = type;
  entry.serial = serial;
  entry.minimized = min;
  entry.page = page;
  entry.width = width;
  entry.height = height;
  entry.x = x;
  entry.y = y;
  AddRestoreEntry(entry);
  // For a dead player the place is kept but the window is not asked for.
  if (g_player != nullptr && g_player->isDead()) return;
  QueueForReopen(serial);
}

// A layout record's position for a window: brought onto the screen, as a damaged or foreign file may
// hold any 32-bit value.
void PlaceClamped(Gump* gump, int32_t x, int32_t y) {
  gump->x = x;
  gump->y = y;
  ClampGumpToScreen(gump);
}

// A window made at a layout record's position.
Gump* AddPlaced(Gump* gump) {
  AddGump(gump, nullptr);
  ClampGumpToScreen(gump);
  return gump;
}


void ApplyWindowGeometry(int32_t areaX, int32_t areaY, int32_t windowX, int32_t windowY, int32_t width,
                         int32_t height, bool maximized) {
  // A size the window would refuse (a damaged or foreign file) leaves the window as it is.
  if (!AcceptableWindowSize(width, height)) return;
  // The size is set before the buffer is made again, and both happen in full screen too. The rest,
  // with the place on the desktop, applies to a windowed client only.
  g_backBufferSize = {width, height};
  RecreateBackBuffer();
  if (g_fullScreenActive) {
    g_gameAreaPosition = {0, 0};
    return;
  }
  g_gameAreaPosition = {std::max(areaX, 0), std::max(areaY, 0)};
  PlaceMainWindow(windowX, windowY, width, height);
  if (maximized) MaximizeMainWindow();
  g_windowGeometryPending = false;
}

void ReadKept(RecordReader& r, KeptWindowGeometry& kept, bool& ok) {
  // Read into a local first, so a record cut short leaves the kept geometry as it was.
  KeptWindowGeometry read;
  ok = r.i32(read.x) && r.i32(read.y) && r.i32(read.width) && r.i32(read.height) && r.i32(read.minimized) &&
       r.i32(read.open);
  if (!ok) return;
  ClampKeptPlace(read.x, read.y);
  kept = read;
}

// Applies one record; false when the reading ends here (an end type or a record cut short).
bool ApplyRecord(uint8_t type, RecordReader& r) {
  int32_t x = 0, y = 0;
  uint8_t min = 0, small = 0;
  uint16_t width = 0, height = 0;
  uint32_t serial = 0;
  switch (type) {
    case kPaperdoll: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min))) return false;
      DesktopRestoreEntry entry;
      entry.type = kPaperdoll;
      // The record holds no serial; the paperdoll it means is the player's own.
      entry.serial = PlayerSerial();
      entry.minimized = min;
      entry.x = x;
      entry.y = y;
      AddRestoreEntry(entry);
      // The paperdoll opens when the server answers, and ApplyDesktopPlaceToPaperdoll then takes
      // the entry stored above.
      SendUseRequest(PlayerSerial() | kPaperdollRequestBit);
      return true;
    }
    case kStatus: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min))) return false;
      // The status window opens at once, and the request that follows asks for its figures.
      auto* status = new StatusGump(g_player, min == 1);
      AddGump(status, nullptr);
      PlaceClamped(status, x, y);
      SendPlayerStatusRequest(4);
      g_layoutStatusGump = status;
      return true;
    }
    case kJournal: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min) && r.u16(width) && r.u16(height))) return false;
      Gump* journal = OpenGumpByType(nullptr, 7, nullptr, 0);
      if (!KZ_IS_VALID(journal)) return true;
      // A size of 0 or above 4096 is ignored and the journal keeps its own.
      if (width > 0 && height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide) {
        journal->resize(width, height, 0);
      }
      // Minimizing moves a window, so the saved place is set afterwards.
      if (min == 1) MinimizeGump(journal);
      PlaceClamped(journal, x, y);
      return true;
    }
    case kContainer:
      if (!(r.i32(x) && r.i32(y) && r.u32(serial) && r.u8(min))) return false;
      RestoreContainer(type, serial, x, y, min, 0, 0, 0);
      return true;
    case kSizedContainer:
      if (!(r.i32(x) && r.i32(y) && r.u32(serial) && r.u8(min) && r.u16(width) && r.u16(height))) return false;
      RestoreContainer(type, serial, x, y, min, 0, width, height);
      return true;
    case kSkills: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min) && r.u16(width) && r.u16(height))) return false;
      DesktopRestoreEntry entry;
      entry.type = kSkills;
      entry.serial = PlayerSerial();
      entry.minimized = min;
      entry.width = width;
      entry.height = height;
      entry.x = x;
      entry.y = y;
      AddRestoreEntry(entry);
      // As with the paperdoll, the place waits in the table while the server is asked for the
      // skills.
      SendPlayerStatusRequest(5);
      SetSkillGumpRequested(1);
      return true;
    }
    case kSpellbook: {
      uint8_t page = 0;
      if (!(r.i32(x) && r.i32(y) && r.u8(min) && r.u8(page) && r.u32(serial))) return false;
      // The place is cut to 16 bits. WriteContainerPass saves it as 0 or more, so a place on the
      // screen comes through unchanged.
      RestoreContainer(type, serial, static_cast<uint16_t>(x), static_cast<uint16_t>(y), min, page, 0, 0);
      return true;
    }
    case kOptions: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min))) return false;
      Gump* options = OpenGumpByType(nullptr, 5000, nullptr, 0);
      if (!KZ_IS_VALID(options)) return true;
      if (min == 1) MinimizeGump(options);
      PlaceClamped(options, x, y);
      return true;
    }
    case kFightingStyle: {
      if (!(r.i32(x) && r.i32(y) && r.u8(min))) return false;
      if (KZ_IS_VALID(g_fightingStyleGump)) DestroyGump(g_fightingStyleGump);
      // A minimized window is made at 0, 0, and gets its saved place after MinimizeGump has moved
      // it.
      auto* style = new FightingStyleGump(min == 1 ? 0 : x, min == 1 ? 0 : y);
      AddPlaced(style);
      g_fightingStyleGump = style;
      if (min == 1) {
        MinimizeGump(style);
        PlaceClamped(style, x, y);
      }
      return true;
    }
    case kOldSpellIcon: {
      uint8_t spell = 0;
      if (!(r.i32(x) && r.i32(y) && r.u8(spell))) return false;
      // This older record counts spells from 0 in a single byte, while the icon counts from 1: a
      // stored 0 is spell 1. The newer kSpellIcon record stores the icon's own number in 32 bits.
      AddPlaced(new SpellIconGump(x, y, spell + 1));
      return true;
    }
    case kPopupHelp:
      if (!(r.i32(x) && r.i32(y))) return false;
      ClampPointToScreen(x, y);
      g_desktopKept.popupHelpX = x;
      g_desktopKept.popupHelpY = y;
      return true;
    case kChat: {
      KeptChatGeometry chat;
      if (!(r.i32(chat.x) && r.i32(chat.y) && r.i32(chat.width) && r.i32(chat.height) && r.i32(chat.layoutA) &&
            r.i32(chat.layoutB) && r.i32(chat.minimized) && r.i32(chat.open))) {
        return false;
      }
      ClampKeptPlace(chat.x, chat.y);
      g_desktopKept.chat = chat;
      // The server is asked for the chat only if it was open when saved and no chat window exists
      // yet.
      if (chat.open && FirstTopLevelGump(&Gump::isChatWindow) == nullptr) {
        std::array<uint8_t, 64> message{};
        BuildChatOpenRequest(message);
        SendGameMessage(message.data());
      }
      return true;
    }
    case kOldWindow:
    case kWindow: {
      int32_t v[6];
      for (int32_t& value : v) {
        if (!r.i32(value)) return false;
      }
      uint8_t maximized = 0;
      // The older window record ends after the six numbers; only kWindow carries the maximized
      // byte.
      if (type == kWindow && !r.u8(maximized)) return false;
      ApplyWindowGeometry(v[0], v[1], v[2], v[3], v[4], v[5], maximized == 1);
      return true;
    }
    case kGMChat:
    case kWebBrowser:
    case kMessenger: {
      bool ok = false;
      KeptWindowGeometry& kept = type == kGMChat      ? g_desktopKept.gmChat
                                 : type == kWebBrowser ? g_desktopKept.webBrowser
                                                       : g_desktopKept.messenger;
      // Has to come before the openers below, which take their place and size from g_desktopKept.
      ReadKept(r, kept, ok);
      if (!ok) return false;
      // These windows run over the messenger connection, so without it only the geometry is kept.
      // The GM chat record is kept but never opens its window here.
      if (!kept.open || !MessengerConnectionUp()) return true;
      if (type == kWebBrowser && !KZ_IS_VALID(g_webBrowserWindow)) OpenWebBrowser();
      if (type == kMessenger) OpenMessengerWindow();
      return true;
    }
    case kRadar: {
      if (!(r.i32(x) && r.i32(y) && r.u8(small))) return false;
      // The small radar is 5010 and the large one 5011; WriteWindowRecord tells them apart by the
      // same art number.
      Gump* radar = OpenGumpByType(nullptr, small == 1 ? 5010 : 5011, nullptr, 0);
      if (!KZ_IS_VALID(radar)) return true;
      PlaceClamped(radar, x, y);
      g_layoutRadarGump = radar;
      return true;
    }
    case kSkipped: return r.skip(static_cast<size_t>(PayloadBytes(kSkipped)));
    case kSkillIcon:
    case kAbilityIcon: {
      uint8_t which = 0;
      if (!(r.i32(x) && r.i32(y) && r.u8(which))) return false;
      if (type == kSkillIcon) {
        AddPlaced(new SkillIconGump(x, y, which));
      } else {
        AddPlaced(new AbilityIconGump(x, y, which));
      }
      return true;
    }
    case kCombatBook: {
      uint8_t page = 0;
      if (!(r.i32(x) && r.i32(y) && r.u8(min) && r.u8(page))) return false;
      Gump* book = OpenGumpByType(nullptr, 11010, nullptr, 0);
      if (!KZ_IS_VALID(book)) return true;
      if (min == 1 && !book->minimized) MinimizeGump(book);
      PlaceClamped(book, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      // The page is set after the window is placed, and the window is then clamped and the screen
      // redrawn.
      book->page = page;
      ClampGumpToScreen(book);
      InvalidateScreen();
      return true;
    }
    case kItemProps:
      if (!(r.i32(x) && r.i32(y))) return false;
      g_itemPropX = x;
      g_itemPropY = y;
      // If the popup exists it moves now; otherwise the place is kept for later.
      if (g_itemPropGump) {
        g_itemPropGump->x = static_cast<uint16_t>(x);
        g_itemPropGump->y = static_cast<uint16_t>(y);
      } else {
        g_desktopKept.itemPropX = static_cast<uint16_t>(x);
        g_desktopKept.itemPropY = static_cast<uint16_t>(y);
      }
      return true;
    case kSpellIcon: {
      uint32_t spell = 0;
      if (!(r.i32(x) && r.i32(y) && r.u32(spell))) return false;
      AddPlaced(new SpellIconGump(x, y, static_cast<int>(spell)));
      return true;
    }
    default: return false;  // 18 and every unknown type end the layout
  }
}

// The window records, before any other: every place in a layout was saved on the screen of the
// window's saved size and is kept on the screen as it is read, so the window grows back first (its
// record, written after the windows, would otherwise come once they had been pushed into 640 x 480).
void ApplyWindowRecords(const std::string& bytes) {
  RecordReader r(bytes);
  uint8_t type = 0;
  // Steps over the character serial at the start, which ApplyDesktopBytes has already checked.
  if (!r.skip(4)) return;
  while (r.u8(type)) {
    const int payload = PayloadBytes(type);
    if (payload < 0) return;
    if (!(IsWindowRecord(type) ? ApplyRecord(type, r) : r.skip(static_cast<size_t>(payload)))) return;
  }
}

// ---- writing --------------------------------------------------------------------------------------

bool IsPlayersWindow(const Gump* gump) {
  return g_player != nullptr && (gump->owner == g_player || gump->ownerSerial == g_player->serial);
}

// The item a container or spellbook window shows, when it lies inside the player.
Item* ItemInsidePlayer(const Gump* gump) {
  if (g_player == nullptr || !KZ_IS_VALID(gump->owner) || !gump->owner->isItem()) return nullptr;
  auto* item = static_cast<Item*>(gump->owner);
  if (item->isMobile() || !item->isInside(g_player)) return nullptr;
  return item;
}

// The container links from an item up to its outermost holder.
int ContainerDepth(const Item* item) {
  int depth = 0;
  // An item whose parent has no parent is at depth 1. The limit of 256 ends the walk if the links
  // ever form a loop.
  for (const Item* p = item->parent; p != nullptr && depth < 256; p = p->parent) ++depth;
  return depth;
}

void WriteXY(RecordWriter& w, uint8_t type, int32_t x, int32_t y) {
  w.u8(type);
  w.i32(x);
  w.i32(y);
}

void WriteKept(RecordWriter& w, uint8_t type, const KeptWindowGeometry& kept) {
  w.u8(type);
  for (int32_t v : {kept.x, kept.y, kept.width, kept.height, kept.minimized, kept.open}) w.i32(v);
}

// Copies the window's present geometry and marks it open, so the next load opens it again where
// that is supported.
void KeepGeometry(KeptWindowGeometry& kept, const Gump* gump) {
  kept = {gump->x, gump->y, gump->width, gump->height, gump->minimized != 0, 1};
}

// Writes the record of one top-level window of the first pass (the windows the client owns).
void WriteWindowRecord(RecordWriter& w, Gump* gump, bool& chatOpen) {
  const uint8_t min = gump->minimized ? 1 : 0;
  if (gump->isPaperdollGump() && IsPlayersWindow(gump)) {
    WriteXY(w, kPaperdoll, gump->x, gump->y);
    w.u8(min);
  } else if (gump->isStatusGump() && IsPlayersWindow(gump)) {
    WriteXY(w, kStatus, gump->x, gump->y);
    w.u8(min);
  } else if (gump->isJournalGump()) {
    WriteXY(w, kJournal, gump->x, gump->y);
    w.u8(min);
    w.u16(gump->width);
    w.u16(gump->height);
  } else if (gump->isSpellIconGump()) {
    WriteXY(w, kSpellIcon, gump->x, gump->y);
    w.u32(static_cast<uint32_t>(static_cast<SpellIconGump*>(gump)->spell));
  } else if (gump->isAbilityIconGump()) {
    WriteXY(w, kAbilityIcon, gump->x, gump->y);
    w.u8(static_cast<uint32_t>(static_cast<AbilityIconGump*>(gump)->ability));
  } else if (gump->isSkillIconGump()) {
    WriteXY(w, kSkillIcon, gump->x, gump->y);
    w.u8(static_cast<uint32_t>(static_cast<SkillIconGump*>(gump)->skill));
  } else if (gump->isSkillGump()) {
    WriteXY(w, kSkills, gump->x, gump->y);
    w.u8(min);
    w.u16(gump->width);
    w.u16(gump->height);
  } else if (gump->isOptionsGump()) {
    WriteXY(w, kOptions, gump->x, gump->y);
    w.u8(min);
  } else if (gump->isFightingStyleGump()) {
    WriteXY(w, kFightingStyle, gump->x, gump->y);
    w.u8(min);
  } else if (gump->isGMChatWindow()) {
    KeepGeometry(g_desktopKept.gmChat, gump);
    WriteKept(w, kGMChat, g_desktopKept.gmChat);
  } else if (gump == g_webBrowserWindow) {
    KeepGeometry(g_desktopKept.webBrowser, gump);
    WriteKept(w, kWebBrowser, g_desktopKept.webBrowser);
  } else if (gump->isMessengerListGump()) {
    KeepGeometry(g_desktopKept.messenger, gump);
    WriteKept(w, kMessenger, g_desktopKept.messenger);
  } else if (gump->isChatWindow()) {
    // No record is written here: the geometry is only noted, because BuildDesktopBytes writes one
    // chat record in any case, open or not.
    KeptChatGeometry& chat = g_desktopKept.chat;
    chat.x = gump->x;
    chat.y = gump->y;
    chat.width = gump->width;
    chat.height = gump->height;
    chat.minimized = gump->minimized != 0;
    // The two inner sizes exist only in a ChatWindow; for another kind of chat window the values
    // kept earlier stay.
    if (const auto* window = dynamic_cast<const ChatWindow*>(gump)) {
      chat.layoutA = window->listColumnWidth;
      chat.layoutB = window->lowerHeight;
    }
    chatOpen = true;
  } else if (gump->isRadarGump()) {
    WriteXY(w, kRadar, gump->x, gump->y);
    w.u8(gump->artId == 5010 ? 1 : 0);
  }
}

// One pass of the windows of items inside the player at one container depth; answers the number of
// container records written.
int WriteContainerPass(RecordWriter& w, int depth) {
  int containers = 0;
  for (Gump* gump = g_gumpListHead; gump != nullptr && KZ_IS_VALID(gump); gump = gump->next) {
    const uint8_t min = gump->minimized ? 1 : 0;
    if (gump->isContainerGump() || gump->isSpellbookGump()) {
      Item* item = ItemInsidePlayer(gump);
      // Other depths belong to other passes, so each container or spellbook is written once.
      if (item == nullptr || ContainerDepth(item) != depth) continue;
      if (gump->isContainerGump()) {
        WriteXY(w, kContainer, gump->x, gump->y);
        w.u32(item->serial);
        w.u8(min);
        ++containers;
      } else {
        // Negative places become 0, because these records are read back as 16-bit values without a
        // sign.
        WriteXY(w, kSpellbook, std::max(gump->x, 0), std::max(gump->y, 0));
        w.u8(min);
        w.u8(gump->page);
        w.u32(item->serial);
      }
    } else if (gump->isCombatAbilityBookGump()) {
      WriteXY(w, kCombatBook, std::max(gump->x, 0), std::max(gump->y, 0));
      w.u8(min);
      w.u8(gump->page);
    }
  }
  // The item property popup is not a window of the list: its place is saved with every pass.
  if (g_itemPropGump) WriteXY(w, kItemProps, std::max(g_itemPropGump->x, 0), std::max(g_itemPropGump->y, 0));
  return containers;
}

// Writes the serial, the windows, the chat, the main window, the containers by depth and last the
// popup help place. The first depth at which no container is written ends the container passes.
std::string BuildDesktopBytes() {
  RecordWriter w;
  // ApplyDesktopBytes compares this with the player's serial and ignores a layout that belongs to
  // someone else.
  w.u32(PlayerSerial());
  bool chatOpen = false;
  for (Gump* gump = g_gumpListHead; gump != nullptr && KZ_IS_VALID(gump); gump = gump->next) {
    WriteWindowRecord(w, gump, chatOpen);
  }
  const KeptChatGeometry& chat = g_desktopKept.chat;
  w.u8(kChat);
  for (int32_t v : {chat.x, chat.y, chat.width, chat.height, chat.layoutA, chat.layoutB, chat.minimized}) w.i32(v);
  w.i32(chatOpen ? 1 : 0);
  int left = 0, top = 0;
  GetMainWindowPosition(left, top);
  w.u8(kWindow);
  for (int32_t v : {g_gameAreaPosition.x, g_gameAreaPosition.y, left, top, g_backBufferSize.width,
                    g_backBufferSize.height}) {
    w.i32(v);
  }
  w.u8(IsMainWindowMaximized() ? 1 : 0);
  // Parents before children, so that reopening them in file order finds each holder open.
  for (int depth = 1; depth < 256 && WriteContainerPass(w, depth) > 0; ++depth) {
  }
  WriteXY(w, kPopupHelp, g_desktopKept.popupHelpX, g_desktopKept.popupHelpY);
  return w.bytes;
}

// Answers the folder with a closing slash, or an empty string when no base folder is set, so
// callers can simply append a name.
std::string BaseDirectory() {
  std::string base = FileManager::getBaseDir() ? FileManager::getBaseDir() : "";
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}


}  // namespace

// A file that already exists is written where it was found. Otherwise the path lies under the base
// folder, and the folders in the name are made one level at a time: for "a/b/file" first "a", then
// "a/b".
std::string SettingsPathForSaving(const std::string& name) {
  std::string existing = FindSettingsFile(name);
  if (!existing.empty()) return existing;
  const std::string base = BaseDirectory();
  size_t slash = name.find('/');
  while (slash != std::string::npos) {
    const std::string folder = base + name.substr(0, slash);
    switch (platform::MakeFolder(folder)) {
      case platform::FolderMade::Made: NoteRoomFound(folder); break;
      case platform::FolderMade::NoRoom:
        // A full disk costs the files that would go there, not the session: their writes fail each
        // on its own and leave what was there whole.
        if (FirstNoRoomFor(folder)) ReportError("Could not create directory %s, the disk is full\n", folder.c_str());
        return base + name;
      case platform::FolderMade::Refused: ReportFatal("Could not create directory: %s\n:", folder.c_str());
    }
    slash = name.find('/', slash + 1);
  }
  return base + name;
}

// Hands out the first entry of the type and removes it, so each saved place is used once. Without
// an active table or a matching entry it answers false and leaves the caller's entry alone.
bool TakeDesktopRestoreEntry(uint8_t type, DesktopRestoreEntry& entry) {
  DesktopRestoreTable& table = g_desktopRestoreTable;
  if (!table.active) return false;
  for (int i = 0; i < table.count; ++i) {
    if (table.entries[i].type != type) continue;
    entry = table.entries[i];
    // Closes the gap by moving the later entries down one, which keeps their order.
    std::copy(table.entries + i + 1, table.entries + table.count, table.entries + i);
    // With the last entry gone the table is switched off, and later calls return at once.
    if (--table.count == 0) table.active = false;
    return true;
  }
  return false;
}

// Answers how many places wait in the table, not how many records were applied. 0 may also mean
// that the data was too short or belonged to another character.
int ApplyDesktopBytes(const std::string& bytes) {
  RecordReader r(bytes);
  uint32_t serial = 0;
  if (!r.u32(serial)) return 0;
  // Another character's layout is not laid over this one, except the default layout, which is
  // everyone's.
  if (serial != PlayerSerial() && !g_newbieLayout) return 0;
  DesktopRestoreTable& table = g_desktopRestoreTable;
  table.active = true;
  table.count = 0;
  // The first pass sets the window size, against which all other places are clamped.
  ApplyWindowRecords(bytes);
  uint8_t type = 0;
  // The second pass skips the window records already applied and stops at an end type, a record
  // cut short or the end of the data.
  while (r.u8(type) &&
         (IsWindowRecord(type) ? r.skip(static_cast<size_t>(PayloadBytes(type))) : ApplyRecord(type, r))) {
  }
  if (table.count == 0) table.active = false;
  return table.count;
}

// Takes over the open file and closes it. A null file gives 0.
int ReadDesktopFile(std::FILE* file) {
  if (file == nullptr) return 0;
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return ApplyDesktopBytes(bytes);
}

// With a character known the name comes from that character; otherwise from the default slot, so
// slot 0 gives "desktop.kz1". A slot out of range gives an empty name, which callers treat as no
// file.
std::string DesktopFileName() {
  if (HasCharacterContext()) return CharacterSettingsName(kDesktopFile);
  if (g_defaultCharSlot < 0 || g_defaultCharSlot >= kCharacterSlots) return {};
  return "desktop.kz" + std::to_string(g_defaultCharSlot + 1);
}

void LoadDesktop() {
  // Starts the pacing clock, so the first container request goes out no sooner than three seconds
  // from now.
  g_reopenQueue.lastAttemptSecond = NowSecond();
  g_windowGeometryPending = true;
  // Music and sound were set up by the world entry just before.
  LoadMacros();
  InitSkillGroups();
  LoadSkillNames();
  LoadCharData();
  LoadMultiCache();
  // When the password is to be forgotten, the stored one is blanked and remembering it is switched
  // off.
  if (g_forgetAcctPassword) {
    WriteConfigValue(kCfgRememberAcctPW, "no");
    WriteConfigValue(kCfgAcctPassword, "");
    WriteConfigValue(kCfgNumPassTries, "-1");
  }
  std::string bytes;
  bool found = false;
  const std::string name = DesktopFileName();
  if (!name.empty()) {
    const std::string path = FindSettingsFile(name);
    found = !path.empty() && ReadSettingsFile(path, bytes);
  }
  // Cleared first, so that afterwards they refer only to windows this layout opened.
  g_layoutRadarGump = nullptr;
  g_layoutStatusGump = nullptr;
  const bool serverLayout = ServerConfigFiles::isEnabled() && ServerConfigFiles::characterUsesServerFiles();
  if (found && !serverLayout) {
    g_newbieLayout = false;
    g_movePaperdollOutside = false;
  } else {
    // The default layout is read only when the character has no file. A character using the
    // server's files keeps the bytes already read, but they are applied under the default layout's
    // rules.
    if (!found) {
      const std::string path = FindSettingsFile(kDefaultDesktopFile);
      found = !path.empty() && ReadSettingsFile(path, bytes);
    }
    // Must be set before ApplyDesktopBytes, which would otherwise refuse a layout with another
    // character's serial.
    g_newbieLayout = true;
    g_movePaperdollOutside = true;
    g_optNewbieDesktop = 1;
    if (g_fullScreen) SwitchToWindowed();
  }
  if (found) ApplyDesktopBytes(bytes);
}

void SaveDesktop() {
  // Outside the world there is no layout to save, and writing then would replace a good one with
  // an empty one.
  if (!g_loginConfirmed || !g_inWorld) return;
  const std::string name = DesktopFileName();
  if (name.empty()) return;
  // Finding the path also creates missing folders, so it comes before the writes.
  const std::string path = SettingsPathForSaving(name);
  SaveAllSettings();
  SaveMultiCache();
  SaveSkillGroups();
  SaveMacros();
  const std::string bytes = BuildDesktopBytes();
  // The new layout replaces the old one whole, or not at all.
  if (!ReplaceSettingsFile(path, bytes)) ReportError("Could not write the window layout: %s\n", path.c_str());
  // Saving also frees the mailbox and the address book, which matters to a caller that saves and
  // then plays on.
  FreeMailbox();
  FreeAddressBook();
}

bool IsContainerReopenFinished() { return g_reopenQueue.drained; }

// Sends at most one request per call, and calls within three seconds of the last attempt do
// nothing: after an attempt at second 100 the next is made at 103. The front serial is asked for
// again until its window opens and ApplySavedGumpPosition removes it.
void ReopenSavedContainers() {
  const int32_t now = NowSecond();
  if (now - g_reopenQueue.lastAttemptSecond < kReopenPacingSeconds) return;
  g_reopenQueue.lastAttemptSecond = now;
  if (!g_inWorld) {
    // Once the player has left the world the remaining requests are pointless, so the queue is
    // emptied and marked finished.
    ClearReopenQueue();
    return;
  }
  if (g_reopenQueue.serials.empty()) return;
  const uint32_t serial = g_reopenQueue.serials.front();
  WorldObject* object = FindObjectBySerial(serial);
  if (object != nullptr && object->isItem() && g_player != nullptr &&
      static_cast<StaticItem*>(object)->isInside(g_player)) {
    // The server answers by opening it; the serial stays queued until its window opens.
    SendUseRequest(serial);
    return;
  }
  // An item that is unknown or no longer carried by the player is given up, so it does not block
  // the serials behind it.
  g_reopenQueue.serials.erase(g_reopenQueue.serials.begin());
}

// Applies the saved place to a window whose serial is still queued. Leaving the queue is what
// makes this happen once: a container the player opens again later is not moved.
void ApplySavedGumpPosition(uint32_t serial, Gump* spellbook, Gump* container) {
  auto& serials = g_reopenQueue.serials;
  auto at = std::find(serials.begin(), serials.end(), serial);
  if (at == serials.end()) return;
  serials.erase(at);
  // The last awaited window has opened, so IsContainerReopenFinished now answers true.
  if (serials.empty()) g_reopenQueue.drained = true;
  const DesktopRestoreTable& table = g_desktopRestoreTable;
  if (KZ_IS_VALID(spellbook)) {
    // Entries are read but not removed, and the loop does not stop at the first match, so the last
    // entry with this serial decides.
    for (int i = 0; i < table.count; ++i) {
      const DesktopRestoreEntry& entry = table.entries[i];
      if (entry.serial != serial) continue;
      // Minimizing moves the window to the grid: the saved place, of whichever form, comes after.
      if (entry.minimized && !spellbook->minimized) MinimizeGump(spellbook);
      PlaceClamped(spellbook, entry.x, entry.y);
      spellbook->page = entry.page;
    }
    ClampGumpToScreen(spellbook);
  }
  if (KZ_IS_VALID(container)) {
    for (int i = 0; i < table.count; ++i) {
      const DesktopRestoreEntry& entry = table.entries[i];
      if (entry.serial != serial) continue;
      if (entry.minimized && !container->minimized) MinimizeGump(container);
      PlaceClamped(container, entry.x, entry.y);
    }
    // Under the default layout's rules the container ends up beside the game area, whatever place
    // was saved.
    if (g_newbieLayout) {
      MoveGumpOutsideGameArea(container);
    } else {
      ClampGumpToScreen(container);
    }
  }
}

void ClearReopenQueue() {
  g_reopenQueue.serials.clear();
  g_reopenQueue.drained = true;
}

void ApplyDesktopPlaceToPaperdoll(Gump* paperdoll) {
  DesktopRestoreEntry entry;
  // Taking the entry removes it, so a paperdoll opened again later is not moved by this one.
  if (TakeDesktopRestoreEntry(kPaperdoll, entry)) {
    PlaceClamped(paperdoll, entry.x, entry.y);
    if (entry.minimized && !paperdoll->minimized) MinimizeGump(paperdoll);
  }
  if (g_movePaperdollOutside) {
    g_movePaperdollOutside = false;
    MoveGumpOutsideGameArea(paperdoll);
  }
}

// ---- window openers -------------------------------------------------------------------------------

void OpenGMChatWindow() {
  if (Gump* open = FirstTopLevelGump(&Gump::isGMChatWindow)) {
    open->bringToFront(0);
    return;
  }
  // The GM chat window runs over the messenger connection; without it there is nothing to open.
  if (!MessengerConnectionUp()) return;
  const KeptWindowGeometry& kept = g_desktopKept.gmChat;
  // An x of -1 means no place was kept, and the window then opens at 0, 0 with 640 x 480.
  const bool keptOne = kept.x != -1;
  auto* window = new GMChatWindow(keptOne ? kept.x : 0, keptOne ? kept.y : 0, keptOne ? kept.width : 640,
                                  keptOne ? kept.height : 480, g_gmChatCallId, g_gmChatRequester);
  if (keptOne && kept.minimized) MinimizeGump(window);
  // The window's constructor joined the session; the opener sends the same command once more.
  const std::string id = std::to_string(g_gmChatCallId);
  // The call number is text of plain digits, so its characters can be widened to UTF-16 one by
  // one.
  SendGMChatCommand(10, std::u16string(id.begin(), id.end()) + u" " + window->requester);
}

void OpenWebBrowser() {
  // There is one browser window at a time; a second call only brings it forward and does not load
  // the start page again.
  if (KZ_IS_VALID(g_webBrowserWindow)) {
    g_webBrowserWindow->bringToFront(0);
    return;
  }
  const KeptWindowGeometry& kept = g_desktopKept.webBrowser;
  const bool keptOne = kept.x != -1;
  auto* window = new WebBrowserWindow(keptOne ? kept.x : 0, keptOne ? kept.y : 0, keptOne ? kept.width : 640,
                                      keptOne ? kept.height : 480);  // links itself
  if (keptOne && kept.minimized) MinimizeGump(window);
  SendGMChatCommand(1, kWebBrowserStartPage);
}

void OpenMessengerWindow() {
  // Sent on every call, even when the window is already open and is only restored and brought
  // forward.
  SendGMChatCommand(9, u"");
  if (Gump* open = FirstTopLevelGump(&Gump::isMessengerListGump)) {
    if (open->minimized) RestoreMinimizedGump(open);
    open->bringToFront(0);
    return;
  }
  const KeptWindowGeometry& kept = g_desktopKept.messenger;
  const bool keptOne = kept.x != -1;
  auto* window = new MessengerMailbox(keptOne ? kept.x : 120, keptOne ? kept.y : 90, keptOne ? kept.width : 400,
                                      keptOne ? kept.height : 400);
  if (keptOne && kept.minimized) MinimizeGump(window);
}

// Reuses the pointer if there is one. Its target changes only when it is shown, so hiding keeps
// the old target; without a pointer a new one is made even for hiding, and stays inactive.
void ShowQuestPointer(int x, int y, bool show) {
  if (KZ_IS_VALID(g_questPointerGump)) {
    if (show) g_questPointerGump->setTarget(x, y);
    g_questPointerGump->active = show;
    return;
  }
  auto* pointer = new PointerGump(x, y, show);
  AddGump(pointer, nullptr);
  pointer->active = show;
}
