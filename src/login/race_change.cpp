#include "login/race_change.h"

#include "base/validity.h"
#include "login/appearance_styles.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "view/back_buffer.h"

RaceChangeGump* g_raceChangeGump = nullptr;

namespace {

constexpr uint16_t kRaceChangeSubcommand = 0x2A;
constexpr int kWidth = 594;
constexpr int kHeight = 400;

void SendRaceChange(const uint16_t* values) {
  uint8_t message[16];
  BuildRaceChangeReply(message, values);
  SendGameMessage(message);
}

}  // namespace

RaceChangeGump::RaceChangeGump(int femaleFlag, int elfFlag)
    : Gump(g_gameWindowSize.width / 2 - kWidth / 2, g_gameWindowSize.height / 2 - kHeight / 2, kWidth, kHeight),
      female(femaleFlag), elf(elfFlag) {
  m_typeName = "RaceChange gump";
  artId = 1260;
  hairIndex = elf != 0 ? 2 : 1;
  hairStyle = HairTable(elf != 0)[hairIndex].item;
}

void RaceChangeGump::replyValues(uint16_t out[5]) const {
  const bool humanMale = female == 0 && elf == 0;
  out[0] = static_cast<uint16_t>(skinHue + 1);
  out[1] = static_cast<uint16_t>(hairStyle);
  out[2] = static_cast<uint16_t>(hairHue + 1);
  out[3] = static_cast<uint16_t>(humanMale ? beardStyle : 0);
  out[4] = static_cast<uint16_t>(beardHue + 1);
}

void RaceChangeGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  SendRaceChange(nullptr);
  destroy();
}

void RaceChangeGump::onDestroy() {
  if (g_raceChangeGump == this) g_raceChangeGump = nullptr;
}

void RaceChangeOk() {
  if (g_raceChangeGump == nullptr || !KZ_IS_VALID(g_raceChangeGump)) return;
  uint16_t values[5];
  g_raceChangeGump->replyValues(values);
  SendRaceChange(values);
  g_raceChangeGump->destroy();
}

void HandleRaceChangeRequest(uint8_t sex, uint8_t race) {
  if (g_raceChangeGump != nullptr) DestroyGump(g_raceChangeGump);
  g_raceChangeGump = nullptr;
  if (race >= 128) return;
  auto* editor = new RaceChangeGump(sex != 0 ? 1 : 0, race >= 2 ? 1 : 0);
  g_raceChangeGump = editor;
  AddGump(editor, nullptr);
}

void HandleGeneralInfo(const uint8_t* message) {
  int32_t cursor = 0;
  uint16_t subcommand = 0;
  if (!PacketReadU16(message, cursor, subcommand)) return;
  if (subcommand != kRaceChangeSubcommand) return;
  uint8_t sex = 0;
  uint8_t race = 0;
  if (!PacketReadU8(message, cursor, sex) || !PacketReadU8(message, cursor, race)) return;
  HandleRaceChangeRequest(sex, race);
}
