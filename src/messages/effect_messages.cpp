/*
 * Decodes the messages for effects, animations, weather, light and time, and hands the values to
 * the code that shows or keeps them. The three graphic-effect handlers share one field reader and
 * differ in what they read after it. The sequence handler and the animation handler share
 * g_isSequencing and g_recordingSequence: between an opening and a closing sequence message,
 * animations are recorded instead of played.
 */
#include "messages/effect_messages.h"

#include "net/message_codec.h"
#include "platform/dialog.h"
#include "settings/client_core.h"
#include "gump/effect_sequence.h"
#include "windows/weather.h"
#include "world/game_clock.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

// Keeps a serial only if it belongs to a known mobile; a plain item or an unknown serial becomes
// 0.
uint32_t MobileSerial(uint32_t serial) {
  Item* object = serial != 0 ? FindItemBySerial(serial) : nullptr;
  return object != nullptr && object->isMobile() ? serial : 0;
}

// Puts x in the low half and y in the high half: x 1, y 2 gives 0x00020001. The cast comes before
// the shift because y would otherwise be promoted to a signed int.
uint32_t Location(uint16_t x, uint16_t y) { return x | (static_cast<uint32_t>(y) << 16); }

// The 28 bytes shared by 0x70, 0xC0 and 0xC7.
EffectFields ReadEffect(MessageFieldReader& r) {
  EffectFields e;
  e.type = r.u8();
  e.source = MobileSerial(r.u32());
  e.target = MobileSerial(r.u32());
  e.graphic = r.u16();
  // Separate declarators are evaluated left to right, so x is read before y; as arguments of one
  // call their order would be unspecified.
  const uint16_t sx = r.u16(), sy = r.u16();
  e.sourceLocation = Location(sx, sy);
  e.sourceZ = static_cast<int8_t>(r.u8());
  const uint16_t tx = r.u16(), ty = r.u16();
  e.targetLocation = Location(tx, ty);
  e.targetZ = static_cast<int8_t>(r.u8());
  // The list's order is the order of the bytes in the message, so it must not be rearranged.
  for (uint8_t* b : {&e.speed, &e.duration, &e.third, &e.fourth, &e.fixedDirection, &e.explode}) *b = r.u8();
  return e;
}

void ShowSequenceError(const char* text) { platform::ShowMessageBox(text, "", platform::BoxIcon::None); }

}  // namespace

void HandleMobileAnimation(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t action = r.u16(), frames = r.u16(), repeats = r.u16();
  const uint8_t backwards = r.u8(), repeat = r.u8(), delay = r.u8();
  Item* object = FindItemBySerial(serial);
  if (object == nullptr || !object->isMobile()) return;
  if (g_isSequencing && g_recordingSequence != nullptr) {
    g_recordingSequence->appendAction(serial, action, frames, delay, repeats, backwards, repeat);
    return;
  }
  static_cast<Mobile*>(object)->playAction(action, frames, delay, repeats, backwards, repeat);
}

void HandleDragEffect(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint16_t graphic = r.u16();
  const uint8_t offset = r.u8();
  // These two reads still have to happen: they move the cursor over four bytes to the source
  // serial.
  r.u16();  // not used
  r.u16();  // not used
  const uint32_t source = MobileSerial(r.u32());
  const uint16_t sx = r.u16(), sy = r.u16();
  const int sz = static_cast<int8_t>(r.u8());
  const uint32_t target = MobileSerial(r.u32());
  const uint16_t tx = r.u16(), ty = r.u16();
  const int tz = static_cast<int8_t>(r.u8());
  if (!r.complete) return;
  // The sum is cut back to 16 bits: 0xFFFF with offset 2 gives graphic 1.
  CreateDragEffect(static_cast<uint16_t>(graphic + offset), source, Location(sx, sy), sz, target, Location(tx, ty), tz);
}

void HandleGraphicEffect(const uint8_t* message) {
  MessageFieldReader r{message};
  DispatchGraphicEffect(ReadEffect(r));
}

void HandleHuedEffect(const uint8_t* message) {
  MessageFieldReader r{message};
  EffectFields e = ReadEffect(r);
  e.hue = r.u32();
  e.renderMode = r.u32();
  DispatchEffect(e);
}

void HandleParticleEffect(const uint8_t* message) {
  MessageFieldReader r{message};
  EffectFields e = ReadEffect(r);
  e.hue = r.u32();
  e.renderMode = r.u32();
  // The particle fields after them are read by the framer's length and not used.
  if (e.graphic <= 1) return;
  DispatchEffect(e);
}

// Value 0 opens a recording; any other value closes it and is passed on to play.
void HandleEffectSequence(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t value = r.u8();
  if (value == 0) {
    if (g_isSequencing) {
      ShowSequenceError("already sequencing!");
      return;
    }
    g_isSequencing = true;
    g_recordingSequence = new EffectSequence();
    return;
  }
  if (!g_isSequencing) {
    ShowSequenceError("not sequencing!");
    return;
  }
  // Both globals are cleared before play, so an animation message handled from then on plays
  // directly instead of being appended.
  g_isSequencing = false;
  EffectSequence* sequence = g_recordingSequence;
  g_recordingSequence = nullptr;
  if (sequence != nullptr) sequence->play(value);
}

void HandleSetWeather(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t type = r.u8(), count = r.u8();
  // The byte is signed: 0xFB means -5.
  const auto temperature = static_cast<int8_t>(r.u8());
  HandleWeather(type, count, temperature);
}

void HandlePersonalLight(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const auto level = static_cast<int8_t>(r.u8());
  // Only the player carries a personal light.
  if (g_player != nullptr && FindItemBySerial(serial) == g_player) g_player->setPersonalLight(level);
}

void HandleGameTime(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t hour = r.u8(), minute = r.u8(), second = r.u8();
  g_gameClock = {hour, minute, second};
}
