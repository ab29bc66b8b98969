#include "support/demo_objects.h"

#include <deque>
#include <map>
#include <string>

#include "support/generic_panel.h"
#include "support/house_scene.h"
#include "support/mahjong_table.h"
#include "support/message_writer.h"
#include "support/mobile_scene.h"
#include "support/quest_chain.h"
#include "support/server_tour.h"
#include "support/vendor_trade.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

constexpr uint8_t kLastSeenLayer = 24;  // the mount (25) and the shop and bank containers are not shown

// Reads the objects a message names into the collection; new serials go to the queue of uses.
class Reader {
 public:
  Reader(DemoObjects& out, std::deque<uint32_t>& toUse) : m_out(out), m_toUse(toUse) {}

  void read(const Bytes& m) {
    if (m.empty()) return;
    switch (m[0]) {
      case 0x1A: worldItem(m); break;
      case 0x25: contained(m, 1); break;
      case 0x3C:
        for (size_t at = 5, n = 0; n < Get16(m, 3) && at + 19 <= m.size(); ++n, at += 19) contained(m, at);
        break;
      case 0x2E:
        if (m.size() >= 15) worn(Get32(m, 9), m[8], Get32(m, 1), Get16(m, 5));
        break;
      case 0x78: mobile(m); break;
      case 0x1B:  // the player's own figure
        if (m.size() >= 11) mobileOf(Get32(m, 1)).body = Get16(m, 9);
        break;
      case 0x6E:
        if (m.size() >= 9) m_out.actions.push_back({Get32(m, 1), Get16(m, 5), Get16(m, 7)});
        break;
      default: break;
    }
  }

 private:
  void item(uint32_t serial, uint16_t graphic) {
    m_out.itemGraphics.insert(graphic);
    use(serial);
  }
  void use(uint32_t serial) {
    if (m_used.insert(serial).second) m_toUse.push_back(serial);
  }
  void worldItem(const Bytes& m) {
    if (m.size() < 9) return;
    const uint32_t serial = Get32(m, 3) & 0x7FFFFFFF;
    const uint16_t graphic = Get16(m, 7);
    // A graphic with 0x4000 set is a multi (a building), drawn from its pieces.
    if ((graphic & 0x7FFF) >= 0x4000) return;
    item(serial, graphic & 0x7FFF);
  }
  void contained(const Bytes& m, size_t at) {
    if (at + 19 > m.size()) return;
    item(Get32(m, at), Get16(m, at + 4));
  }
  void worn(uint32_t wearer, uint8_t layer, uint32_t serial, uint16_t graphic) {
    if (layer >= 1 && layer <= kLastSeenLayer) item(serial, graphic);
    mobileOf(wearer).worn.emplace_back(layer, graphic);
  }
  DemoMobile& mobileOf(uint32_t serial) {
    for (DemoMobile& mobile : m_out.mobiles)
      if (mobile.serial == serial) return mobile;
    m_out.mobiles.push_back(DemoMobile{serial, 0, {}});
    return m_out.mobiles.back();
  }
  void mobile(const Bytes& m) {
    if (m.size() < 19) return;
    const uint32_t serial = Get32(m, 3);
    DemoMobile& mobile = mobileOf(serial);
    mobile.body = Get16(m, 7);
    mobile.worn.clear();
    use(serial);
    for (size_t at = 19; at + 4 <= m.size();) {
      const uint32_t item = Get32(m, at);
      if (item == 0 || at + 7 > m.size()) break;
      const uint16_t word = Get16(m, at + 4);
      const uint8_t layer = m[at + 6];
      at += (word & 0x8000) ? 9 : 7;
      worn(serial, layer, item, word & 0x7FFF);
    }
  }

  DemoObjects& m_out;
  std::deque<uint32_t>& m_toUse;
  std::set<uint32_t> m_used;
};

Bytes Use(uint32_t serial) {
  Bytes m{0x06};
  Put32(m, serial);
  return m;
}

}  // namespace

DemoObjects CollectDemoObjects() {
  using S = WorldScene;
  DemoObjects out;
  std::deque<uint32_t> toUse;
  Reader reader(out, toUse);
  std::string log;
  auto take = [&](const std::vector<Bytes>& messages) {
    for (const Bytes& m : messages) {
      out.messages.push_back(m);
      reader.read(m);
    }
  };

  // The scenes, as kz-testserver plays them after the world entry (every option on).
  MahjongTable table;
  WorldExtras extras;
  GenericPanel panel;
  VendorTrade vendor;
  QuestChain quest;
  HouseScene house;
  MobileScene mobiles(S::kX, S::kY, S::kZ);
  take(WorldEntryScene());
  take({table.itemMessage(S::kX - 1, S::kY + 1, S::kZ)});
  take(extras.afterEntry());
  take(panel.afterEntry());
  take(vendor.afterEntry());
  take(quest.afterEntry());
  take(house.afterEntry(log));
  take(mobiles.afterEntry(log));
  // Two whole rounds of the mobile scene: the effects and actions, a death and the return.
  take(mobiles.due(2 * (MobileScene::kFirstDeathMs + MobileScene::kDeathPeriodMs), log));
  // The tour ends with an action played on the scene's mobile, once the player has walked.
  take({[] {
    Bytes action{0x6E};
    Put32(action, S::kMobile);
    Put16(action, ServerTour::kAction);
    Put16(action, 5);
    return action;
  }()});

  // A player uses every object: what the answers name is used in turn. The vendor answers its first
  // use with the buy list and the second with the sell list; the player's paperdoll is asked for
  // with bit 31.
  toUse.push_back(S::kPlayer | 0x80000000u);
  while (!toUse.empty()) {
    const uint32_t serial = toUse.front();
    toUse.pop_front();
    for (int turn = 0; turn < 2; ++turn) {
      const Bytes use = Use(serial);
      take(extras.answer(use, log));
      take(table.answer(use, log));
      take(panel.answer(use, log));
      take(vendor.answer(use, log));
      take(quest.answer(use, log));
    }
  }
  return out;
}

}  // namespace testsupport
