/*
 * Keeps the property lists of objects by serial, asks the server for new ones and formats them as
 * text. A revision notice queues a request when the cached list is missing or older;
 * RequestPendingPropertyLists sends what is queued, and the answer replaces the list and notifies
 * the listeners. In single-click mode an item without a parent gets a deferred placeholder
 * instead, which is requested only once it is requeued. The name comes from a list's first
 * property and the body from the rest.
 */
#include "world/property_lists.h"

#include <algorithm>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/system_text.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "l10n/cliloc.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

// A slot may hold null: DropPropertyList empties it but leaves the key, and ListOf answers as if
// there were no entry. Keys are signed, so serials from 0x80000000 up sort first.
std::map<int32_t, std::unique_ptr<PropertyList>> g_propertyLists;
// One entry per serial, kept after sending until the answer, the timeout or the loss of the object
// removes it.
std::map<uint32_t, PendingPropertyRequest> g_pendingPropertyRequests;
// Follows the kind of revision notice that came last: true packs many serials into one 0xD6
// message, false sends a general command for each.
bool g_batchPropertyRequests = false;

namespace {

constexpr uint32_t kNameWithArgumentsCliloc = 1050039;
constexpr uint32_t kStrengthRequirementCliloc = 1061170;
constexpr int kSingleClickMode = 3;
// The hue of the lines "RuntimeDebugMsg" shows.
constexpr int kDebugLineHue = 33;

// The list is built on first use, so a listener can be added while other files' globals are still
// being initialised.
std::vector<PropertyListListener>& Listeners() {
  static std::vector<PropertyListListener> listeners;
  return listeners;
}
ShopOffersSerialQuery g_shopOffersSerial = nullptr;

int32_t Key(uint32_t serial) { return static_cast<int32_t>(serial); }
// Serial 0 means nothing is lifted, so it must not match the empty lift record.
bool IsLifted(uint32_t serial) { return serial != 0 && serial == g_liftedItem.serial; }

PropertyList* ListOf(uint32_t serial) {
  auto it = g_propertyLists.find(Key(serial));
  return it == g_propertyLists.end() ? nullptr : it->second.get();
}

// Call this before taking a reference to a slot, since the purge may erase entries. A key already
// present, even with an empty slot, needs no room and causes no purge.
void MakeRoomFor(uint32_t serial) {
  if (!g_propertyLists.contains(Key(serial)) && g_propertyLists.size() > kMostCachedPropertyLists) {
    PurgePropertyLists(kPropertyListPurgeCount);
  }
}

bool ShopOffers(uint32_t serial) { return g_shopOffersSerial != nullptr && g_shopOffersSerial(serial); }

// One pass of the purge: entries the rule picks go, the lifted item's never.
template <typename Rule>
void PurgePass(int& left, Rule rule) {
  // The count left is shared by the passes of one purge, so a later pass removes only what the
  // earlier ones did not use up.
  for (auto it = g_propertyLists.begin(); it != g_propertyLists.end() && left > 0;) {
    const uint32_t serial = static_cast<uint32_t>(it->first);
    if (IsLifted(serial) || !rule(serial)) {
      ++it;
      continue;
    }
    it = g_propertyLists.erase(it);
    --left;
  }
}

// A property's cliloc text with its arguments substituted. A server ends an empty last argument with
// its TAB: "3\t" is an amount and an empty name, which reads as nothing, not as an argument missing.
void FormatPropertyText(WideString& line, uint32_t cliloc, const std::u16string& arguments) {
  GetCliloc(line, static_cast<int32_t>(cliloc), false);
  if (arguments.empty()) return;
  FormatCliloc(line, arguments.c_str(), static_cast<int32_t>(cliloc), ClilocTrailingTab::EndsAnEmptyArgument);
}

// The line of one property: its cliloc text with the arguments substituted, title-cased.
void AppendPropertyLine(WideString& out, const ObjectProperty& p) {
  WideString line;
  FormatPropertyText(line, p.cliloc, p.arguments);
  line.toTitleCase();
  out.appendString(line);
}

// The localized name of an object that has no list: its tile name, with the amount of a pile.
void AppendObjectName(WideString& out, const StaticItem& object) {
  WideString name;
  // Tile names are found by graphic from 1020000 on: graphic 3821 reads cliloc 1023821.
  GetCliloc(name, static_cast<int32_t>(1020000 + object.graphic), false);
  const int g = object.graphic;
  const bool excluded = (g >= 3827 && g <= 3833) || (g >= 7981 && g <= 8050) || (g >= 8800 && g <= 8828) ||
                        (g >= 11601 && g <= 11616);
  // The stackable flag is read from the graphic with its increment, while the excluded ranges test
  // the plain graphic. A stackable pile of 5 outside them gets " : 5" after its name.
  if ((GetItemTileFlags(static_cast<uint16_t>(object.graphic + object.increment)) & kTileStackable) &&
      object.amount > 1 && !excluded) {
    name.appendText(u" : ");
    name.appendInt(object.amount);
  }
  name.toTitleCase();
  out.appendString(name);
}

// With no serials nothing goes out, so a batch buffer that was never begun is not read.
void SendBatch(uint8_t* message, int serials) {
  if (serials > 0) SendGameMessage(message);
}

}  // namespace

// Null and repeated listeners are ignored, so each one is called once per finished list.
void AddPropertyListListener(PropertyListListener listener) {
  if (listener != nullptr && std::find(Listeners().begin(), Listeners().end(), listener) == Listeners().end()) {
    Listeners().push_back(listener);
  }
}

void SetShopOffersSerialQuery(ShopOffersSerialQuery query) { g_shopOffersSerial = query; }

// Called once per property: calls with the same revision add to one list, while another revision
// starts a fresh one.
void StorePropertyList(uint32_t serial, uint32_t revision, uint32_t cliloc, const std::u16string& text) {
  MakeRoomFor(serial);
  std::unique_ptr<PropertyList>& slot = g_propertyLists[Key(serial)];
  if (slot == nullptr || slot->revision != revision) {
    slot = std::make_unique<PropertyList>();
    slot->revision = revision;
  }
  // Needed for a reused slot too: a deferred placeholder whose revision happens to match becomes a
  // received list here.
  slot->state = PropertyList::kReceived;
  // A repeated cliloc drops the earlier entry and goes to the end: A, B, A leaves B, A.
  std::erase_if(slot->properties, [&](const ObjectProperty& p) { return p.cliloc == cliloc; });
  slot->properties.push_back({cliloc, text.substr(0, kMostPropertyTextUnits)});
}

// Revisions compare as signed numbers: with 5 cached, a notice of 6 is newer, while 5 or 4 is not.
bool IsPropertyListOutdated(uint32_t serial, uint32_t revision) {
  const PropertyList* list = ListOf(serial);
  return list == nullptr || static_cast<int32_t>(list->revision) < static_cast<int32_t>(revision);
}

bool IsPropertyListDeferred(uint32_t serial) {
  const PropertyList* list = ListOf(serial);
  return list != nullptr && list->state == PropertyList::kDeferred;
}

bool IsPropertyListReady(uint32_t serial) {
  const PropertyList* list = ListOf(serial);
  return list != nullptr && list->state == PropertyList::kReceived;
}

int GetPropertyCount(uint32_t serial) {
  const PropertyList* list = ListOf(serial);
  return list == nullptr ? 0 : static_cast<int>(list->properties.size());
}

const PropertyList* FindPropertyList(uint32_t serial) { return ListOf(serial); }

// An entry already there is left as it is, so a request that was sent keeps its mark and time and
// is not sent twice.
void QueuePropertyListRequest(uint32_t serial) { g_pendingPropertyRequests.try_emplace(serial); }

// Only an item that is found and has no parent is deferred; an item inside something, or a serial
// not found as an item, is queued.
void RequestPropertyList(uint32_t serial) {
  const Item* object = FindItemBySerial(serial);
  if (object != nullptr && object->parent == nullptr) {
    DeferPropertyList(serial);
  } else {
    QueuePropertyListRequest(serial);
  }
}

// Replaces whatever list was held, so its properties are gone until the server answers a later
// request.
void DeferPropertyList(uint32_t serial) {
  MakeRoomFor(serial);
  auto placeholder = std::make_unique<PropertyList>();
  placeholder->state = PropertyList::kDeferred;
  g_propertyLists[Key(serial)] = std::move(placeholder);
}

void DeferPendingPropertyLists() {
  for (auto it = g_pendingPropertyRequests.begin(); it != g_pendingPropertyRequests.end();) {
    // Serial 0 stays in the queue and gets no placeholder.
    if (it->first == 0) {
      ++it;
      continue;
    }
    DeferPropertyList(it->first);
    it = g_pendingPropertyRequests.erase(it);
  }
}

// The placeholders stay deferred while their requests are pending; the answer is what replaces
// them.
void RequeueDeferredPropertyLists() {
  for (const auto& [key, list] : g_propertyLists) {
    if (list != nullptr && list->state == PropertyList::kDeferred) QueuePropertyListRequest(static_cast<uint32_t>(key));
  }
}

void DropPropertyList(uint32_t serial) {
  auto it = g_propertyLists.find(Key(serial));
  // Emptying the slot instead of erasing it lets the answer be stored under the same key without a
  // purge.
  if (it != g_propertyLists.end()) it->second.reset();
  g_pendingPropertyRequests.erase(serial);
}

void FinishPropertyList(uint32_t serial) {
  g_pendingPropertyRequests.erase(serial);
  // Runs over a copy, so a listener that adds another one does not upset the loop. The pending
  // entry is already gone, so a listener may queue the serial again.
  for (PropertyListListener listener : std::vector<PropertyListListener>(Listeners())) listener(serial);
}

// Gives up the least useful lists first: serials not found as items, then items without a parent,
// then the rest in key order. With a count of 10, 4 unknown serials and 3 parentless items, the
// last pass removes 3 more.
void PurgePropertyLists(int count) {
  int left = count;
  PurgePass(left, [](uint32_t serial) { return FindItemBySerial(serial) == nullptr; });
  PurgePass(left, [](uint32_t serial) {
    const Item* object = FindItemBySerial(serial);
    return object == nullptr || object->parent == nullptr;
  });
  PurgePass(left, [](uint32_t) { return true; });
}

void ResetPropertyLists() {
  g_pendingPropertyRequests.clear();
  // The full size as count clears everything except the lifted item's list, which the purge
  // spares.
  PurgePropertyLists(static_cast<int>(g_propertyLists.size()));
}

void RequestPendingPropertyLists() {
  if (g_rightButtonDown) return;
  if (!g_loginConfirmed && (g_gameSocket == nullptr || !g_gameSocket->gameMode)) return;
  const uint32_t now = g_getTickCount();
  int outstanding = 0;
  for (auto it = g_pendingPropertyRequests.begin(); it != g_pendingPropertyRequests.end();) {
    const uint32_t serial = it->first;
    const PendingPropertyRequest& r = it->second;
    // The unsigned difference holds when the tick counter wraps: sent at 0xFFFFFFFB and now 5
    // gives 10. An expired request is dropped, not sent again, until something queues it anew.
    const bool expired = r.sent && now - r.sentAt > kPropertyRequestTimeout;
    // A lifted item is out of the world and a shop's offer may not be found as an item, so both
    // are asked about separately.
    const bool wanted = IsLifted(serial) || FindItemBySerial(serial) != nullptr || ShopOffers(serial);
    if (expired || !wanted) {
      it = g_pendingPropertyRequests.erase(it);
      continue;
    }
    if (r.sent) ++outstanding;
    ++it;
  }
  if (outstanding >= kMostOutstandingPropertyRequests) return;
  // Three bytes of header and four per serial. The loop below stops at the outstanding limit, so
  // the batch cannot outgrow the buffer.
  uint8_t batch[3 + 4 * kMostOutstandingPropertyRequests];
  int batched = 0;
  if (g_batchPropertyRequests) PacketBegin(batch, 0xD6);
  for (auto& [serial, r] : g_pendingPropertyRequests) {
    if (outstanding >= kMostOutstandingPropertyRequests) break;
    if (r.sent) continue;
    if (g_batchPropertyRequests) {
      PacketWriteU32(batch, serial);
      ++batched;
    } else {
      uint8_t single[16];
      BuildGeneralCommand(single, 0x10);
      PacketWriteU32(single, serial);
      SendGameMessage(single);
    }
    r.sent = true;
    r.sentAt = g_getTickCount();
    ++outstanding;
  }
  SendBatch(batch, batched);
}

bool AlwaysShowsPropertyList(const WorldObject* object) {
  // The item test must come before the cast that reads the graphic.
  if (object == nullptr || !object->isItem()) return false;
  if (object->isContainer()) return true;
  const int g = static_cast<const StaticItem*>(object)->graphic;
  return (g >= 2979 && g <= 3086) || (g >= 4759 && g <= 4766) || (g >= 15946 && g <= 15957) ||
         (g >= 3796 && g <= 3806) || (g >= 4453 && g <= 4484) || g == 7976 || g == 7977;
}

// Takes the name from the first property, else from the object's tile name; if neither exists,
// only the centring tags are written, when asked for.
void FormatPropertyListName(uint32_t serial, WideString& out, bool centred, bool keepFirstArgument) {
  out.assign(nullptr);
  if (centred) out.appendText(u"<CENTER>");
  const PropertyList* list = ListOf(serial);
  if (list != nullptr && !list->properties.empty()) {
    const ObjectProperty& first = list->properties.front();
    const bool dropFirst = first.cliloc == kNameWithArgumentsCliloc && !keepFirstArgument;
    std::u16string arguments = first.arguments;
    if (dropFirst) {
      // The amount goes, its place stays: from the TAB on, the first argument is empty and the name
      // stays the second, so "~1_NUMBER~ ~2_ITEMNAME~" reads " name" (its space removed below).
      const size_t tab = arguments.find(u'\t');
      // "5\tgold coins" becomes "\tgold coins".
      arguments = tab == std::u16string::npos ? std::u16string() : arguments.substr(tab);
    }
    WideString line;
    FormatPropertyText(line, first.cliloc, arguments);
    if (dropFirst && line.length() > 0 && line.c_str()[0] == u' ') line.assign(line.c_str() + 1);
    line.toTitleCase();
    out.appendString(line);
  } else if (WorldObject* object = FindObjectBySerial(serial)) {
    // The test guards the cast to StaticItem: a mobile without a list gets no name here.
    if (!object->isMobile() && (object->isObject() || object->isDynamic())) {
      AppendObjectName(out, *static_cast<StaticItem*>(object));
    }
  }
  if (centred) out.appendText(u"</CENTER>");
}

void FormatPropertyListHtml(uint32_t serial, WideString& out, bool centred, bool emptyWhenNone) {
  out.assign(nullptr);
  const PropertyList* list = ListOf(serial);
  // The first property is the name, so a list of one has nothing to show in the body.
  if (list == nullptr || list->properties.size() < 2) {
    if (emptyWhenNone) return;
    if (centred) out.appendText(u"<CENTER>");
    out.appendText(u"No significant properties...");
    if (centred) out.appendText(u"</CENTER>");
    return;
  }
  if (centred) out.appendText(u"<CENTER>");
  // Without a player the strength is 0, so any positive requirement shows in red.
  const int strength = g_player != nullptr ? g_player->lastStrength : 0;
  for (size_t i = 1; i < list->properties.size(); ++i) {
    const ObjectProperty& p = list->properties[i];
    if (i > 1) out.appendText(u"<BR>");
    // With strength 60, an argument of "80" turns the line red, and the colour is set back to
    // white after it.
    const bool tooStrong = p.cliloc == kStrengthRequirementCliloc && ParseWideInt(p.arguments.c_str()) > strength;
    if (tooStrong) out.appendText(u"<BASEFONT COLOR=#FF0000>");
    AppendPropertyLine(out, p);
    if (tooStrong) out.appendText(u"<BASEFONT COLOR=#FFFFFF>");
  }
  if (centred) out.appendText(u"</CENTER>");
}

void HandlePropertyList(const uint8_t* message) {
  int32_t cursor = 0;
  uint16_t type = 0;
  uint32_t serial = 0, revision = 0;
  uint8_t unused = 0;
  if (!PacketReadU16(message, cursor, type) || type >= 2) return;
  if (!PacketReadU32(message, cursor, serial) || !PacketReadU8(message, cursor, unused) ||
      !PacketReadU8(message, cursor, unused) || !PacketReadU32(message, cursor, revision)) {
    return;
  }
  // The old list goes first even when the revision is the same, so properties the server no longer
  // sends do not linger.
  DropPropertyList(serial);
  for (;;) {
    uint32_t cliloc = 0;
    uint16_t length = 0;
    if (!PacketReadU32(message, cursor, cliloc) || cliloc == 0) break;
    // An entry cut off by the message's end is not stored.
    if (!PacketReadU16(message, cursor, length)) break;
    // The length counts bytes, and the whole span is read even when the text is capped, so the
    // next entry starts at the right place. A length of 7 gives 3 units and leaves the odd byte
    // out.
    const uint8_t* bytes = PacketReadSpan(message, cursor, length);
    if (bytes == nullptr) break;
    const int units = std::min<int>(length / 2, kMostPropertyTextUnits);
    std::u16string text(static_cast<size_t>(units), u'\0');
    for (int i = 0; i < units; ++i) text[static_cast<size_t>(i)] = static_cast<char16_t>(ReadLE16(bytes + 2 * i));
    if (g_optRuntimeDebugMsg) {
      WideString line;
      FormatPropertyText(line, cliloc, text);
      ShowUnicodeSystemMessage(kDebugLineHue, 3, line.c_str());
    }
    StorePropertyList(serial, revision, cliloc, text);
  }
  // Reached also when the entries break off early or there are none, so the request is closed and
  // the listeners are told either way.
  FinishPropertyList(serial);
}

namespace {

void RequeueIfOutdated(uint32_t serial, uint32_t revision) {
  if (!IsPropertyListOutdated(serial, revision)) return;
  // Only this mode goes through the rule that may defer; the others queue the request at once.
  if (g_itemPropsMode == kSingleClickMode) {
    RequestPropertyList(serial);
  } else {
    QueuePropertyListRequest(serial);
  }
}

}  // namespace

void HandlePropertyListRevision(const uint8_t* message) {
  // Set before the fields are read, so even a notice cut short switches to batched requests.
  g_batchPropertyRequests = true;
  int32_t cursor = 0;
  uint32_t serial = 0, revision = 0;
  if (!PacketReadU32(message, cursor, serial) || !PacketReadU32(message, cursor, revision)) return;
  RequeueIfOutdated(serial, revision);
}

void HandlePropertyListRevisionInfo(uint32_t serial, uint32_t revision) {
  g_batchPropertyRequests = false;
  RequeueIfOutdated(serial, revision);
}
