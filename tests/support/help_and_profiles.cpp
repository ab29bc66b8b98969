#include "support/help_and_profiles.h"

#include "datagen/hues.h"
#include "support/demo_cast.h"
#include "support/generic_panel.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;

// 0xB8 answer: serial, the header as bytes, the profile text and the fixed text as big-endian UTF-16,
// each ended by a zero.
Bytes ProfileMessage(uint32_t serial, const HelpAndProfiles::Profile& p) {
  Bytes m{0xB8, 0, 0};
  Put32(m, serial);
  m.insert(m.end(), p.header.begin(), p.header.end());
  m.push_back(0);
  for (const std::u16string* text : {&p.text, &p.fixed}) {
    for (char16_t c : *text) Put16(m, c);
    Put16(m, 0);
  }
  return WithLength(m);
}

}  // namespace

// The frame's borders are wide: everything stands in its light middle, from 50 on and above its dark
// bottom edge (the window's last 44 rows), the texts in the dark ink hue the data set keeps for them.
// The buttons are the plain ones a server's window writes its words beside (40 wide, clear of their
// labels), not the messenger's, whose pictures carry the messenger's words.
std::string HelpAndProfiles::HelpLayout() {
  const std::string ink = " " + std::to_string(datagen::kDarkTextHueEntry) + " ";
  return "{resizepic 0 0 2600 " + std::to_string(kHelpWidth) + " " + std::to_string(kHelpHeight) +
         "}{text 50 15" + ink + "0}"
         "{htmlgump 50 40 200 50 1 0 0}"
         "{button 50 100 4032 4033 1 0 1}{text 95 102" + ink + "2}"
         "{button 50 130 4034 4035 1 0 2}{text 95 132" + ink + "3}"
         "{button 50 160 4036 4037 1 0 3}{text 95 162" + ink + "4}"
         "{text 50 200" + ink + "5}";
}

std::vector<std::u16string> HelpAndProfiles::HelpLines() {
  return {u"Help",       u"What do you need? A game master reads every call.",
          u"I am stuck", u"Report a bug",
          u"Call a GM",  u"A right click closes it."};
}

// The same frame and ink as the help menu; the quests in an HTML area, a line each.
std::string HelpAndProfiles::QuestLogLayout() {
  const std::string ink = " " + std::to_string(datagen::kDarkTextHueEntry) + " ";
  return "{resizepic 0 0 2600 " + std::to_string(kHelpWidth) + " " + std::to_string(kHelpHeight) +
         "}{text 50 15" + ink + "0}"
         "{htmlgump 50 40 200 150 1 0 0}"
         "{text 50 200" + ink + "2}";
}

std::vector<std::u16string> HelpAndProfiles::QuestLogLines() {
  return {u"Quest Log",
          u"<B>The chest</B>: open the chest south of you and take the shirt out.<BR>"
          u"<B>The troll</B>: hold Tab and double-click the marsh troll in the west.<BR>"
          u"<B>The tower</B>: raise a tower from the deed on open grass.",
          u"A right click closes it."};
}

HelpAndProfiles::Profile HelpAndProfiles::profileOf(uint32_t serial) const {
  const std::string name = DemoMobileName(serial);
  Profile p;
  if (serial == S::kPlayer) {
    p.header = name + " " + PlayedCharacter().title;
    p.text = u"New to Virelune. Click here to write about yourself.";
  } else {
    p.header = name.empty() ? "A stranger" : name;
    p.text = u"Lives by the docks of Haven.";
  }
  const auto written = m_written.find(serial);
  if (written != m_written.end()) p.text = written->second;
  // One line in the profile window as it opens (its lines end 50 pixels left of its right edge),
  // below a text of two: the window shows it whole without a scroll.
  p.fixed = u"Here since the demo began.";
  return p;
}

std::vector<Bytes> HelpAndProfiles::answer(const Bytes& m, std::string& log) {
  if (m.size() >= 3 && m[0] == 0x9B) {
    log += "help asked for (0x9B), help menu sent\n";
    return {GenericGumpMessage(kHelpSerial, kHelpType, kHelpX, kHelpY, HelpLayout(), HelpLines())};
  }
  if (m.size() >= 9 && m[0] == 0xD7 && Get16(m, 7) == 50) {
    log += "quest log asked for (0xD7 50), sent\n";
    return {GenericGumpMessage(kQuestSerial, kQuestType, kHelpX, kHelpY, QuestLogLayout(), QuestLogLines())};
  }
  if (m.size() >= 9 && m[0] == 0xD7 && Get16(m, 7) == 40) {
    log += "guild asked for (0xD7 40): not in a guild\n";
    return {SystemLineMessage(kNoGuild)};
  }
  if (m.size() >= 15 && m[0] == 0xB1 && Get32(m, 3) == kHelpSerial) {
    const uint32_t button = Get32(m, 11);
    log += "help menu reply: button " + std::to_string(button) + "\n";
    switch (button) {
      case kStuck: return {SystemLineMessage("A game master will come to free you. Please stay where you are.")};
      case kBug: return {SystemLineMessage("Thank you: your report has been sent.")};
      case kCall: return {SystemLineMessage("Your call is in the help queue. A game master will answer soon.")};
      default: return {};
    }
  }
  if (m.size() >= 8 && m[0] == 0xB8 && m[3] == 0) {
    const uint32_t serial = Get32(m, 4);
    log += "profile asked for " + Hex(serial) + ", sent (0xB8)\n";
    return {ProfileMessage(serial, profileOf(serial))};
  }
  if (m.size() >= 12 && m[0] == 0xB8 && m[3] == 1) {
    const uint32_t serial = Get32(m, 4);
    const size_t count = Get16(m, 10);
    std::u16string text;
    for (size_t i = 0; i < count && 12 + 2 * i + 1 < m.size(); ++i) text.push_back(Get16(m, 12 + 2 * i));
    std::string narrow;
    for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    log += "profile of " + Hex(serial) + " written: " + narrow + "\n";
    if (serial == S::kPlayer) m_written[serial] = text;
    return {};
  }
  return {};
}

}  // namespace testsupport
