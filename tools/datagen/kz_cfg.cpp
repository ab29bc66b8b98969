// The data set's "kz.cfg" and the line writer that the other settings files share.
#include "datagen/dataset.h"
#include "datagen/kz_cfg.h"

namespace datagen {

bool WriteSettingsLines(const std::string& folder, const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteTextFile(folder, name, text);
}

std::string EncodeSamplePassword(const std::string& text) {
  // The client's settings reader shifts each character back by 13 within the printable range.
  std::string encoded(text);
  for (char& c : encoded) {
    int value = static_cast<unsigned char>(c) + 13;
    if (value >= 128) value -= 95;
    c = static_cast<char>(value);
  }
  return encoded;
}

std::vector<std::string> SampleConfigLines() {
  return {
      "; Settings of the sample data set",
      "Sound=on",
      "SoundVol=200",
      "Music=on",
      "EnableMessenger=0",
      "GamePlayWindowSize=640x480",
      "FullScreenRes=640x480",
      "ChatColorText=#ffff00",
      // The chat's log and user list are black: an operator's name and a muted user's name and lines
      // take lighter shades of their usual purple and blues, so that they read there.
      "ChatColorOpsName=#b880f8",
      "ChatColorMutedName=#6088f8",
      "ChatColorMutedText=#80a0f8",
      "HighlightColorInnocent=90",
      "ToolTipPreDelay=500",
      "PopupHelpEnabled=on",
      "ShowIntroAnim=off",
      "ClientFirstLaunch=off",
      "AcctID=sample",
      // kz-testserver takes any account: the log-in screen opens filled. The reader takes the
      // password only once it has read that it is remembered.
      "RememberAcctPW=yes",
      "AcctPassword=" + EncodeSamplePassword("sample"),
      ";------------------------------",
      "AlwaysRun=off",
  };
}

bool WriteConfigFile(const std::string& folder) { return WriteSettingsLines(folder, "kz.cfg", SampleConfigLines()); }

}  // namespace datagen
