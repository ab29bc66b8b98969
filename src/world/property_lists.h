// Object property lists: the server's description of an object as localized lines (a cliloc number
// and its TAB-separated arguments each, the first line the name), cached by serial, asked for in
// throttled batches (client 0xD6, or 0xBF 0x10 per serial before the server announced revisions
// with 0xDC) and formatted for the property popup, the shop and bill lists and the mahjong seats.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class WideString;
class WorldObject;

struct ObjectProperty {
  uint32_t cliloc = 0;
  std::u16string arguments;
};

struct PropertyList {
  static constexpr uint8_t kReceived = 0;
  static constexpr uint8_t kDeferred = 4;  // an empty list standing for a request not yet made
  std::vector<ObjectProperty> properties;
  uint32_t revision = 0;
  uint8_t state = kReceived;
};

struct PendingPropertyRequest {
  uint32_t sentAt = 0;
  bool sent = false;
};

constexpr size_t kMostCachedPropertyLists = 20000;
constexpr int kPropertyListPurgeCount = 2000;
constexpr int kMostOutstandingPropertyRequests = 15;
constexpr uint32_t kPropertyRequestTimeout = 1500;
constexpr int kMostPropertyTextUnits = 511;

// Serials compare as signed values in the cache and unsigned ones in the queue.
extern std::map<int32_t, std::unique_ptr<PropertyList>> g_propertyLists;
extern std::map<uint32_t, PendingPropertyRequest> g_pendingPropertyRequests;
// Set once the server announced a revision (0xDC): requests then go out together in one 0xD6.
extern bool g_batchPropertyRequests;

void StorePropertyList(uint32_t serial, uint32_t revision, uint32_t cliloc, const std::u16string& text);
bool IsPropertyListOutdated(uint32_t serial, uint32_t revision);
bool IsPropertyListDeferred(uint32_t serial);
// The server's list is here (possibly empty), not a placeholder.
bool IsPropertyListReady(uint32_t serial);
int GetPropertyCount(uint32_t serial);
const PropertyList* FindPropertyList(uint32_t serial);
void QueuePropertyListRequest(uint32_t serial);
// "Single Click": an object on the ground gets a placeholder, anything else is queued.
void RequestPropertyList(uint32_t serial);
void DeferPropertyList(uint32_t serial);
// The item properties mode becomes "Single Click" / any other mode.
void DeferPendingPropertyLists();
void RequeueDeferredPropertyLists();
void DropPropertyList(uint32_t serial);
void FinishPropertyList(uint32_t serial);
void PurgePropertyLists(int count);
// Empties the request queue and purges the cached lists (the lifted item's stays).
void ResetPropertyLists();
// The throttled sender, once per 76 ms group of the client step.
void RequestPendingPropertyLists();
// Containers and a few graphics show their property list on a click or hover.
bool AlwaysShowsPropertyList(const WorldObject* object);

void FormatPropertyListName(uint32_t serial, WideString& out, bool centred, bool keepFirstArgument);
void FormatPropertyListHtml(uint32_t serial, WideString& out, bool centred, bool emptyWhenNone);

// The windows that show lists: told when one arrives (the popup, shop, bill and mahjong windows
// register here), and asked whether an open shop offers a serial that is no longer in the world.
using PropertyListListener = void (*)(uint32_t serial);
void AddPropertyListListener(PropertyListListener listener);
using ShopOffersSerialQuery = bool (*)(uint32_t serial);
void SetShopOffersSerialQuery(ShopOffersSerialQuery query);

// Server 0xD6 (property list) and 0xDC (revision).
void HandlePropertyList(const uint8_t* message);
void HandlePropertyListRevision(const uint8_t* message);
// The revision form of 0xBF 0x10 (serial, revision): requests go one by one from now on.
void HandlePropertyListRevisionInfo(uint32_t serial, uint32_t revision);
