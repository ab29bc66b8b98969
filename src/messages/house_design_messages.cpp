#include "messages/house_design_messages.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "net/connection.h"
#include "net/encoded_command.h"
#include "net/message_codec.h"
#include "windows/house_customization.h"
#include "windows/house/house_tool.h"
#include "world/house/house_rules.h"
#include "world/house_designer.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

// A run of bytes of which only `size` are there: reads past it yield 0.
struct ByteRun {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint8_t at(size_t i) const { return i < size ? data[i] : 0; }
  uint16_t be16(size_t i) const { return static_cast<uint16_t>((at(i) << 8) | at(i + 1)); }
};

// Decoded records go to entries 1, 2 ... of the design, at most n of them.
class DesignCollector {
 public:
  explicit DesignCollector(size_t limit) : m_limit(limit) {}
  void add(uint16_t graphic, int x, int y, int z) {
    if (m_components.size() >= m_limit) return;
    m_components.push_back({graphic, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
  }
  std::vector<DesignComponent>& components() { return m_components; }
  bool full() const { return m_components.size() >= m_limit; }

 private:
  size_t m_limit;
  std::vector<DesignComponent> m_components;
};

// A raw component record: graphic, x, y, z.
constexpr size_t kRecordSize = 5;

// The records a run of bytes can hold, a last one cut short counting (its missing bytes read 0):
// no count the server names makes more components than the message carries.
int RecordsIn(size_t bytes, int count) {
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(count), (bytes + kRecordSize - 1) / kRecordSize));
}

void AddRecord5(const ByteRun& run, size_t at, DesignCollector& out) {
  out.add(run.be16(at), static_cast<int8_t>(run.at(at + 2)), static_cast<int8_t>(run.at(at + 3)),
          static_cast<int8_t>(run.at(at + 4)));
}

void DecodeRawDesign(const ByteRun& data, int count, DesignCollector& out) {
  const int records = RecordsIn(data.size, count);
  for (int i = 0; i < records; ++i) AddRecord5(data, static_cast<size_t>(i) * kRecordSize, out);
}

// zlib's output, or nothing when the stream does not inflate.
bool Inflate(const uint8_t* source, size_t sourceLength, size_t outLength, std::vector<uint8_t>& out) {
  out.assign(outLength, 0);
  uLongf produced = static_cast<uLongf>(outLength);
  if (outLength == 0) return sourceLength > 0;
  if (uncompress(out.data(), &produced, source, static_cast<uLong>(sourceLength)) != Z_OK) return false;
  out.resize(produced);
  return true;
}

void DecodeZlibDesign(const ByteRun& data, int count, DesignCollector& out) {
  const uint16_t uncompressedLength = data.be16(0);
  const uint16_t compressedLength = data.be16(2);
  const size_t available = data.size > 4 ? std::min<size_t>(compressedLength, data.size - 4) : 0;
  std::vector<uint8_t> inflated;
  if (!Inflate(data.data + std::min<size_t>(4, data.size), available, uncompressedLength, inflated)) return;
  // The n records come from the U bytes; what zlib did not produce reads as 0.
  DecodeRawDesign(ByteRun{inflated.data(), inflated.size()}, count, out);
}

int PlaneZ(int index) {
  switch (index) {
    case 1: case 5: return 7;
    case 2: case 6: return 27;
    case 3: case 7: return 47;
    case 4: case 8: return 67;
    default: return 0;
  }
}

void DecodePlaneRecords(const ByteRun& plane, int mode, int index, DesignCollector& out) {
  const size_t size = mode == 0 ? 5 : 4;
  for (size_t at = 0; at < plane.size; at += size) {
    const int z = mode == 0 ? static_cast<int8_t>(plane.at(at + 4)) : PlaneZ(index);
    out.add(plane.be16(at), static_cast<int8_t>(plane.at(at + 2)), static_cast<int8_t>(plane.at(at + 3)), z);
  }
}

void DecodePlaneGrid(const ByteRun& plane, int index, int minX, int minY, int maxX, int maxY, DesignCollector& out) {
  (void)maxX;  // the plane's length decides how many columns there are
  int firstY = minY, lastY = maxY, x = minX;
  if (index == 0) {
    lastY = maxY + 1;
  } else if (index >= 1 && index <= 4) {
    x = minX + 1;
    firstY = minY + 1;
  }
  int y = firstY;
  for (size_t at = 0; at + 1 < plane.size; at += 2) {
    const uint16_t graphic = plane.be16(at);
    if (graphic != 0) out.add(graphic, x, y, PlaneZ(index));
    if (++y > lastY) {
      y = firstY;
      ++x;
    }
  }
}

void DecodeDesignPlanes(Item* house, const ByteRun& data, DesignCollector& out) {
  if (house->multiComponents == nullptr) return;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!GetMultiBaseBounds(house->multiComponents->multiNumber, minX, minY, maxX, maxY)) return;
  const int planes = data.at(0);
  size_t at = 1;
  for (int p = 0; p < planes && at < data.size && !out.full(); ++p) {
    const uint8_t head = data.at(at);
    const size_t uncompressedLength = data.at(at + 1) | ((data.at(at + 3) & 0xF0) << 4);
    const size_t compressedLength = data.at(at + 2) | ((data.at(at + 3) & 0x0F) << 8);
    at += 4;
    const size_t available = at < data.size ? std::min(compressedLength, data.size - at) : 0;
    const int mode = head >> 4, index = head & 0x0F;
    std::vector<uint8_t> inflated;
    if (mode <= 2 && available > 0 && Inflate(data.data + at, available, uncompressedLength, inflated)) {
      const ByteRun plane{inflated.data(), inflated.size()};
      if (mode == 2) {
        DecodePlaneGrid(plane, index, minX, minY, maxX, maxY, out);
      } else {
        DecodePlaneRecords(plane, mode, index, out);
      }
    }
    at += compressedLength;
  }
}

void SendDesignReceived() {
  uint8_t message[16];
  BuildEncodedCommand(message, g_player != nullptr ? g_player->serial : 0, kEncodedDesignReceived, {});
  SendGameMessage(message);
}

// The floors of the house being designed are drawn anew and its pieces counted and judged again.
void CountAndJudgeAgain(uint32_t serial) {
  HouseDesigner::refreshFloors();
  HouseDesigner::recountComponents();
  ValidateHouseDesign(serial);
}

// The house being designed took a whole design or lost a cell's pieces: its pieces are counted and judged again and the
// placeholders laid over its empty cells anew.
void RedesignedWhileDesigning(uint32_t serial) {
  CountAndJudgeAgain(serial);
  HouseDesigner::rebuildPlaceholders();
}

}  // namespace

void HandleHouseDesign(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t type = 0, acknowledge = 0;
  uint32_t serial = 0, revision = 0;
  uint16_t count = 0, dataLength = 0;
  PacketReadU8(message, cursor, type);
  PacketReadU8(message, cursor, acknowledge);
  PacketReadU32(message, cursor, serial);
  PacketReadU32(message, cursor, revision);
  PacketReadU16(message, cursor, count);
  PacketReadU16(message, cursor, dataLength);
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || type > 3) return;

  // The data never reaches past the message, whatever length the server gave.
  const uint32_t header = PacketHeaderSize(message[0]);
  const uint32_t length = PacketLength(message);
  const size_t start = header + static_cast<uint32_t>(cursor);
  const size_t available = length > start ? std::min<size_t>(dataLength, length - start) : 0;
  const ByteRun data{message + start, available};

  CustomHouseDesign design{1, serial, static_cast<int32_t>(revision), house->x, house->y, house->z, {}};
  design.components.push_back({1, 0, 0, 0, 0});
  // No house holds more pieces than the largest one at its budgets: a design claiming more is cut
  // there, whatever its encoding packs into the message.
  const int most = std::min<int>(count, MostHousePieces());
  DesignCollector decoded(static_cast<size_t>(most));
  switch (type) {
    case 0: DecodeRawDesign(data, most, decoded); break;
    case 1: DecodeZlibDesign(data, most, decoded); break;
    case 3: DecodeDesignPlanes(house, data, decoded); break;
    default:
      // No component data comes with it: the entries the bytes could hold stay graphic 0 and show
      // nothing.
      decoded.components().resize(static_cast<size_t>(RecordsIn(data.size, most)));
      break;
  }
  design.components.insert(design.components.end(), decoded.components().begin(), decoded.components().end());

  if (g_multiCache.find(serial) != nullptr) g_multiCache.remove(serial);
  g_multiCache.insert(std::move(design));
  g_multiCache.applyToMulti(serial);

  if (HouseDesigner::isActive() && HouseDesigner::designedHouse() == serial) RedesignedWhileDesigning(serial);
  if (acknowledge != 0) SendDesignReceived();
}

void HandleHouseRevisionInfo(const uint8_t* message, int32_t& cursor) {
  uint32_t serial = 0, revision = 0;
  PacketReadU32(message, cursor, serial);
  PacketReadU32(message, cursor, revision);
  HandleHouseRevision(serial, static_cast<int32_t>(revision));
  // The cached design may have been raised in place of the standing one: it is counted and judged
  // again. The placeholders stay (the highlighted one too) and only follow the player's floor.
  if (HouseDesigner::isActive() && HouseDesigner::designedHouse() == serial) {
    CountAndJudgeAgain(serial);
    HouseDesigner::syncPlaceholdersToPlayer();
    if (g_houseCustomizationGump != nullptr) g_houseCustomizationGump->rebuildPage();
  }
}

void HandleHouseDesignerAction(const uint8_t* message, int32_t& cursor) {
  uint32_t serial = 0;
  uint8_t kind = 0, z = 0;
  uint16_t graphic = 0, x = 0, y = 0;
  PacketReadU32(message, cursor, serial);
  PacketReadU8(message, cursor, kind);
  PacketReadU16(message, cursor, graphic);
  PacketReadU16(message, cursor, x);
  PacketReadU16(message, cursor, y);
  PacketReadU8(message, cursor, z);
  const DesignComponent component{graphic, 0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                  static_cast<int8_t>(z)};
  switch (kind) {
    case 1: HouseDesigner::addComponent(serial, component); break;
    case 2: HouseDesigner::removeComponent(serial, component); break;
    case 3: {
      Item* house = FindItemBySerial(serial);
      if (house == nullptr || house->multiComponents == nullptr) break;
      house->multiComponents->removeAt(component.x, component.y, component.z);
      RefileMultiAfterEdit(house, false);
      if (HouseDesigner::isActive() && HouseDesigner::designedHouse() == serial) RedesignedWhileDesigning(serial);
      break;
    }
    case 4: HouseDesignTool::start(serial); break;
    case 5: HouseDesignTool::end(); break;
    default: break;
  }
}
