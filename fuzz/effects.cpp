// The input as a script of effect work around the player: effects of every form dispatched with the
// input's values, item drag pictures, sequences recorded (effects, actions, sounds) and played with
// the input's repeat counts, mobiles released and made again between updates. Whatever the order,
// every effect and sequence ends, and nothing is read after its mobile went.
#include <cstddef>
#include <cstdint>

#include "gump/effect_sequence.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "settings/client_core.h"
#include "world/animated_mobiles.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_object.h"
#include "world/world_objects.h"

namespace {

constexpr int kPlayerX = 1000, kPlayerY = 1000;
constexpr uint32_t kMobiles[] = {0x600, 0x601, 0x602};

// Reads past the end give 0, so a step cut short by the end of the input still gets all its
// values; only more() stops the script.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() << 8 | u8()); }
};

void Prepare() {
  g_playerSerial = 1;
  CreatePlayerMobile();
  g_terrain.x = kPlayerX;
  g_terrain.y = kPlayerY;
  g_player->enterWorld(kPlayerX, kPlayerY, 0);
}

void MakeMobile(uint32_t serial, Input& in) {
  // Each offset is -4 to 4: a byte of 0 gives 996 and one of 8 gives 1004.
  CreateOrUpdateObject(serial, 400, 0, 0, kPlayerX + in.u8() % 9 - 4, kPlayerY + in.u8() % 9 - 4, 0, in.u8() % 8, 0, 0);
}

void ReleaseMobile(uint32_t serial) {
  if (WorldObject* o = FindObjectBySerial(serial)) o->release();
  FreeDeferredWorldObjects();
}

// The handlers' rule: only a serial naming a live mobile is passed on.
bool LiveMobileSerial(uint32_t serial) {
  WorldObject* o = serial ? FindObjectBySerial(serial) : nullptr;
  return o != nullptr && o->isMobile();
}

// A mobile of the script's, a location near the player, or nothing.
uint32_t AnySerial(Input& in) {
  // Picks 0 to 2 name a mobile, which may have been released by now; 3 gives a serial nothing here
  // creates, and 4 gives 0.
  const uint8_t pick = in.u8() % 5;
  return pick < 3 ? kMobiles[pick] : pick == 3 ? 0x40000001 : 0;
}

uint32_t Near(Input& in) {
  const uint16_t x = static_cast<uint16_t>(kPlayerX + in.u8() % 41 - 20);
  const uint16_t y = static_cast<uint16_t>(kPlayerY + in.u8() % 41 - 20);
  // Packs x in the low half and y in the high half, each 980 to 1020: x 980 with y 1020 gives
  // 0x03FC03D4.
  return x | uint32_t{y} << 16;
}

EffectFields Fields(Input& in) {
  EffectFields e;
  e.type = in.u8() % 5;
  e.source = AnySerial(in);
  e.target = AnySerial(in);
  // A serial whose mobile is gone becomes 0, leaving the effect only its location on that side.
  if (!LiveMobileSerial(e.source)) e.source = 0;
  if (!LiveMobileSerial(e.target)) e.target = 0;
  e.graphic = in.u16();
  e.sourceLocation = Near(in);
  e.sourceZ = static_cast<int8_t>(in.u8());
  // One byte value in eight puts the target on the source's spot, an effect with no distance to
  // cover; only the other values read a second location.
  e.targetLocation = in.u8() < 32 ? e.sourceLocation : Near(in);
  e.targetZ = static_cast<int8_t>(in.u8());
  for (uint8_t* b : {&e.speed, &e.duration, &e.third, &e.fourth, &e.fixedDirection, &e.explode}) *b = in.u8();
  // The shift is 0 to 16, so the 16 bits can land anywhere up to the top half of the field without
  // overflowing.
  e.hue = static_cast<uint32_t>(in.u16()) << (in.u8() % 17);
  e.renderMode = in.u8();
  return e;
}

void Updates(int count) {
  for (int i = 0; i < count; ++i) {
    UpdateGumps();
    TickAnimations();
    FreeDeadGumps();
  }
}

// Effects, mobiles and the recording live in globals that outlast one input, so they are wound up
// here. An open recording is played once, with its globals cleared first, as in the script's own
// play step.
void EndEverything() {
  if (g_recordingSequence) {
    EffectSequence* recorded = g_recordingSequence;
    g_recordingSequence = nullptr;
    g_isSequencing = false;
    recorded->play(1);
  }
  for (uint32_t serial : kMobiles) ReleaseMobile(serial);
  // Closing again each round catches missile gumps that the previous round's update made.
  for (int round = 0; round < 4; ++round) {
    CloseMissileGumps();
    FreeDeadGumps();
    Updates(1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static const bool ready = (Prepare(), true);
  (void)ready;
  Input in{data, size};
  // The three mobiles take the first nine bytes, so an input of nine or fewer runs no script step.
  for (uint32_t serial : kMobiles) MakeMobile(serial, in);
  while (in.more()) {
    switch (in.u8() % 9) {
      case 0: DispatchEffect(Fields(in)); break;
      case 1: {
        const uint32_t from = AnySerial(in), to = AnySerial(in);
        CreateDragEffect(in.u16(), from, Near(in), 0, to, Near(in), 0);
        break;
      }
      case 2:
        // The flag and the recording pointer are set and cleared together; a second start is
        // ignored, so the open recording is not overwritten and lost.
        if (!g_isSequencing) {
          g_recordingSequence = new EffectSequence();
          g_isSequencing = true;
        }
        break;
      case 3:
        if (g_isSequencing) {
          EffectSequence* recorded = g_recordingSequence;
          g_recordingSequence = nullptr;
          g_isSequencing = false;
          // The repeat count is 0 to 255, and the pointer is not touched again after this call.
          recorded->play(in.u8());
        }
        break;
      case 4:
        if (g_recordingSequence) {
          const uint32_t serial = kMobiles[in.u8() % 3];
          g_recordingSequence->appendAction(serial, in.u8() % 35, in.u8() % 12, in.u8() % 4, in.u8() % 3, in.u8() & 1,
                                            in.u8() & 1);
        }
        break;
      case 5:
        if (g_recordingSequence) {
          for (int n = in.u8(); n > 0; --n) g_recordingSequence->appendSound(in.u8(), kPlayerX, kPlayerY, 0);
        }
        break;
      case 6: ReleaseMobile(kMobiles[in.u8() % 3]); break;
      case 7: MakeMobile(kMobiles[in.u8() % 3], in); break;
      default: Updates(in.u8() % 16); break;
    }
  }
  EndEverything();
  return 0;
}
