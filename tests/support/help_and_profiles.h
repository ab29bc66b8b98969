// What kz-testserver answers to the menubar's and the paperdoll's requests to the server: the help
// request (0x9B) opens a help menu, a server-described window whose buttons are answered with a line
// of the server's; the quest log's request (0xD7 50) opens the quest log, a server-described window
// listing what the demo asks of a new player; the guild's (0xD7 40) is answered with a line, as the
// player is in no guild; a profile request (0xB8 mode 0) is answered with the character's profile
// (0xB8: its name and title, the text its owner wrote and the server's fixed line), and the player's
// own profile, edited and sent back (0xB8 mode 1), is kept for the next request. Each step is logged.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class HelpAndProfiles {
 public:
  static constexpr uint32_t kHelpSerial = 0x00004502;
  static constexpr uint32_t kHelpType = 0x00000778;
  // Right of the player's figure in the 640 x 480 game area, below the menubar.
  static constexpr int kHelpX = 335, kHelpY = 40, kHelpWidth = 300, kHelpHeight = 270;
  enum HelpButton : uint32_t { kClose = 0, kStuck = 1, kBug = 2, kCall = 3 };

  static std::string HelpLayout();
  static std::vector<std::u16string> HelpLines();
  // The quest log: where the help menu stands (the two answer different buttons, one at a time).
  static constexpr uint32_t kQuestSerial = 0x00004503;
  static constexpr uint32_t kQuestType = 0x00000779;
  static std::string QuestLogLayout();
  static std::vector<std::u16string> QuestLogLines();
  // What the guild button gets: the player belongs to no guild.
  static constexpr const char* kNoGuild = "You are not in a guild.";
  // The profile the server keeps for a mobile of the demo: header, profile text, fixed text.
  struct Profile {
    std::string header;
    std::u16string text, fixed;
  };
  Profile profileOf(uint32_t serial) const;

  std::vector<Bytes> answer(const Bytes& message, std::string& log);

 private:
  std::map<uint32_t, std::u16string> m_written;  // profiles their owners sent back
};

}  // namespace testsupport
