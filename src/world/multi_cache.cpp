#include "world/multi_cache.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>

#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "settings/settings_files.h"
#include "world/house/house_rules.h"
#include "world/house_designer.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

MultiCache g_multiCache;

namespace {

constexpr const char* kCacheFileName = "Multicache.dat";
constexpr int kCacheVersion = 5;
// A count above this is no design we would write: the line is skipped rather than allocated.
constexpr long kMostComponents = 65535;
constexpr size_t kLineChars = 254;

const Item* HouseObject(uint32_t serial) { return FindItemBySerial(serial); }

bool StandsAt(const CustomHouseDesign& d, const Item* house) {
  return d.x == house->x && d.y == house->y && d.z == house->z;
}

bool SameComponent(const DesignComponent& a, const DesignComponent& b) {
  return a.graphic == b.graphic && a.hue == b.hue && a.x == b.x && a.y == b.y && a.z == b.z;
}

// A component's five fields, for finding equal ones without a walk.
struct ComponentKey {
  uint64_t fields;
  uint16_t z;
  bool operator==(const ComponentKey&) const = default;
};
struct ComponentKeyHash {
  size_t operator()(const ComponentKey& k) const { return std::hash<uint64_t>()(k.fields ^ (uint64_t{k.z} * 0x9E3779B97F4A7C15ull)); }
};
ComponentKey KeyOf(const DesignComponent& c) {
  return {uint64_t{c.graphic} << 48 | uint64_t{c.hue} << 32 | uint64_t{static_cast<uint16_t>(c.x)} << 16 |
              static_cast<uint16_t>(c.y),
          static_cast<uint16_t>(c.z)};
}

int32_t ConfiguredLimit() { return std::max<int32_t>(g_optHouseCacheSize, 1); }

// The lines as a reader of at most kLineChars characters at a time sees them.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    size_t stop = end == std::string_view::npos ? text.size() : end + 1;
    stop = std::min(stop, position + kLineChars);
    if (!visit(std::string(text.substr(position, stop - position)))) return;
    position = stop;
  }
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

CustomHouseDesign* MultiCache::find(uint32_t serial) {
  const Item* house = HouseObject(serial);
  if (house == nullptr) return nullptr;
  for (auto it = m_designs.begin(); it != m_designs.end(); ++it) {
    if (it->serial != serial || !StandsAt(*it, house)) continue;
    if (it->useCount < kMostUses) ++it->useCount;
    if (it != m_designs.begin()) m_designs.splice(m_designs.begin(), m_designs, it);
    return &m_designs.front();
  }
  return nullptr;
}

void MultiCache::insert(CustomHouseDesign design) {
  m_designs.push_front(std::move(design));
  trim();
}

void MultiCache::evictOne(int32_t limit) {
  if (m_designs.empty()) return;
  const size_t protectedCount = static_cast<size_t>(std::max(1, static_cast<int>(limit * 0.1)));
  auto victim = m_designs.end();
  size_t index = 0;
  for (auto it = m_designs.begin(); it != m_designs.end(); ++it, ++index) {
    if (index < protectedCount) continue;
    if (victim == m_designs.end() || it->useCount <= victim->useCount) victim = it;
  }
  if (victim == m_designs.end()) victim = std::prev(m_designs.end());
  m_designs.erase(victim);
}

void MultiCache::remove(uint32_t serial) {
  if (serial == kEvictOne) {
    evictOne(ConfiguredLimit());
    return;
  }
  const Item* house = HouseObject(serial);
  if (house == nullptr) return;
  auto it = std::find_if(m_designs.begin(), m_designs.end(),
                         [&](const CustomHouseDesign& d) { return d.serial == serial && StandsAt(d, house); });
  if (it != m_designs.end()) m_designs.erase(it);
}

void MultiCache::trimTo(int32_t limit) {
  limit = std::max<int32_t>(limit, 1);
  while (m_designs.size() > static_cast<size_t>(limit)) evictOne(limit);
}

void MultiCache::trim() { trimTo(ConfiguredLimit()); }

void MultiCache::applyToMulti(uint32_t serial) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr) return;
  CustomHouseDesign* design = find(serial);
  if (design == nullptr) return;
  BuildMultiFromRecords(house, design->components.data(), static_cast<int>(design->components.size()));
}

void MultiCache::addComponent(uint32_t serial, const DesignComponent& component) {
  CustomHouseDesign* design = find(serial);
  // A design holding as many pieces as the largest house takes no more (entry 0 is the item's own).
  if (design == nullptr || design->components.size() > static_cast<size_t>(MostHousePieces())) return;
  ++design->revision;
  design->components.push_back(component);
}

void MultiCache::removeComponent(uint32_t serial, const DesignComponent& component) {
  CustomHouseDesign* design = find(serial);
  if (design == nullptr) return;
  auto it = std::find_if(design->components.begin(), design->components.end(),
                         [&](const DesignComponent& c) { return SameComponent(c, component); });
  // A component the design does not hold leaves it and its revision as they are.
  if (it == design->components.end()) return;
  design->components.erase(it);
  ++design->revision;
}

void MultiCache::removeComponents(uint32_t serial, const std::vector<DesignComponent>& components) {
  if (components.empty()) return;
  CustomHouseDesign* design = find(serial);
  if (design == nullptr) return;
  // One lookup stands for the one each removal makes.
  for (size_t i = 1; i < components.size() && design->useCount < kMostUses; ++i) ++design->useCount;
  // Each record takes the first entry equal to it that an earlier record has not taken.
  std::unordered_map<ComponentKey, std::vector<size_t>, ComponentKeyHash> entries;
  for (const DesignComponent& c : components) entries.try_emplace(KeyOf(c));
  for (size_t i = 0; i < design->components.size(); ++i) {
    auto it = entries.find(KeyOf(design->components[i]));
    if (it != entries.end()) it->second.push_back(i);
  }
  std::unordered_map<ComponentKey, size_t, ComponentKeyHash> taken;
  std::vector<bool> removed(design->components.size(), false);
  for (const DesignComponent& c : components) {
    const ComponentKey key = KeyOf(c);
    const std::vector<size_t>& at = entries[key];
    size_t& next = taken[key];
    // A component the design does not hold leaves it and its revision as they are.
    if (next >= at.size()) continue;
    removed[at[next++]] = true;
    ++design->revision;
  }
  size_t kept = 0;
  for (size_t i = 0; i < design->components.size(); ++i)
    if (!removed[i]) design->components[kept++] = design->components[i];
  design->components.resize(kept);
}

std::string MultiCache::save() {
  std::string text = " ver 5\n";
  char line[160];
  for (CustomHouseDesign& d : m_designs) {
    --d.useCount;
    std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\n", static_cast<long>(d.serial),
                  static_cast<long>(d.revision), static_cast<long>(d.components.size()), static_cast<long>(d.x),
                  static_cast<long>(d.y), static_cast<long>(d.z), static_cast<long>(d.useCount));
    text += line;
    for (const DesignComponent& c : d.components) {
      std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\n", static_cast<long>(c.graphic),
                    static_cast<long>(c.hue), static_cast<long>(c.x), static_cast<long>(c.y), static_cast<long>(c.z));
      text += line;
    }
  }
  return text;
}

void MultiCache::load(std::string_view text) {
  m_designs.clear();
  CustomHouseDesign open;
  // A design of more pieces than any house holds keeps the first of them, as one from the server
  // does; its lines are read all the same.
  size_t filled = 0, lines = 0;
  bool inDesign = false;
  ForEachLine(text, [&](const std::string& line) {
    if (IsBlank(line)) return true;
    long version = 0;
    if (std::sscanf(line.c_str(), " ver %ld", &version) == 1) return version >= kCacheVersion;
    if (!inDesign) {
      long f[7] = {0, 0, 0, 0, 0, 0, 1};
      int n = std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                          &f[6]);
      if (n < 1 || f[2] <= 0 || f[2] > kMostComponents) return true;
      open = CustomHouseDesign{static_cast<int32_t>(f[6]), static_cast<uint32_t>(f[0]), static_cast<int32_t>(f[1]),
                               static_cast<int32_t>(f[3]), static_cast<int32_t>(f[4]), static_cast<int32_t>(f[5]),
                               std::vector<DesignComponent>(std::min<size_t>(static_cast<size_t>(f[2]),
                                                                             1 + static_cast<size_t>(MostHousePieces())))};
      lines = static_cast<size_t>(f[2]);
      filled = 0;
      inDesign = true;
      return true;
    }
    long c[5] = {};
    if (std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld", &c[0], &c[1], &c[2], &c[3], &c[4]) != 5) return true;
    if (filled < open.components.size()) {
      open.components[filled] = {static_cast<uint16_t>(c[0]), static_cast<uint16_t>(c[1]),
                                 static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]), static_cast<int16_t>(c[4])};
    }
    if (++filled == lines) {
      m_designs.push_back(std::move(open));
      trim();
      inDesign = false;
    }
    return true;
  });
  // A design the file ends inside of is dropped.
}

namespace {

std::string ExistingCacheFile() {
  std::string name = PerCharacterSettingsName(kCacheFileName);
  std::string path = name.empty() ? std::string() : FindSettingsFile(name);
  if (path.empty()) path = FindSettingsFile(kCacheFileName);
  return path;
}

std::string CacheFileForWriting() {
  std::string name = PerCharacterSettingsName(kCacheFileName);
  if (!name.empty()) {
    std::string path = FindSettingsFile(name);
    if (path.empty()) path = PathForNewSettingsFile(name);
    if (!path.empty()) return path;
  }
  std::string path = FindSettingsFile(kCacheFileName);
  return path.empty() ? PathForNewSettingsFile(kCacheFileName) : path;
}

}  // namespace

void LoadMultiCache() {
  g_multiCache.clear();
  std::string path = ExistingCacheFile();
  std::string text;
  if (path.empty() || !ReadSettingsFile(path, text)) return;
  g_multiCache.load(text);
}

void SaveMultiCache() {
  std::string path = CacheFileForWriting();
  if (path.empty() || !IsSettingsFileWritable(path)) return;
  ReplaceSettingsFile(path, g_multiCache.save());
}

void TrimMultiCache(int32_t limit) { g_multiCache.trimTo(limit); }

namespace {

// Whether a piece (or the item, for the first record) wears a record as building it would dress it.
bool Wears(const StaticItem& piece, const DesignComponent& c) {
  return piece.graphic == c.graphic && piece.hue == c.hue && piece.displayHue == c.hue &&
         piece.displayGraphic == DisplayGraphicOf(c.graphic);
}

// Whether the house stands as building it from the design would leave it: the item wears the first
// record, its placed list holds the others in order, each piece at its place (in the world, or out of
// it while far from the player), drawn plainly and without a label over it. The floor views of the
// house being designed are applied again after a revision either way.
bool ShowsDesign(const Item& house, const CustomHouseDesign& design) {
  const MultiComponentList* list = house.multiComponents;
  if (list == nullptr || !list->placed || list->leaveComponents || house.outOfWorld || design.components.empty() ||
      list->components.size() + 1 != design.components.size() || !Wears(house, design.components[0]))
    return false;
  const bool viewsApplied = HouseDesigner::isActive() && HouseDesigner::designedHouse() == house.serial;
  for (size_t i = 0; i < list->components.size(); ++i) {
    const MultiComponentNode& node = list->components[i];
    const DesignComponent& c = design.components[i + 1];
    const StaticItem* piece = node.object;
    if (piece == nullptr || node.x != c.x || node.y != c.y || node.z != c.z || !Wears(*piece, c) ||
        piece->x != house.x + c.x || piece->y != house.y + c.y || piece->z != house.z + c.z ||
        piece->overheadTexts != nullptr || (piece->extraDrawFlags != 0 && !viewsApplied))
      return false;
  }
  return true;
}

}  // namespace

void HandleHouseRevision(uint32_t serial, int32_t revision) {
  if (CustomHouseDesign* design = g_multiCache.find(serial)) {
    if (design->revision == revision) {
      // The revision the house already shows: built again, it would stand exactly as it does.
      Item* house = FindItemBySerial(serial);
      if (house != nullptr && ShowsDesign(*house, *design)) return;
      BuildMultiFromRecords(house, design->components.data(), static_cast<int>(design->components.size()));
      return;
    }
    g_multiCache.remove(serial);
  }
  uint8_t message[16];
  BuildGeneralCommand(message, 0x1E);
  PacketWriteU32(message, serial);
  SendGameMessage(message);
}
