// The modal box of a login step or notice: its text, whether it has an OK button, the screen it is
// shown over, and whether dismissing it logs out to the main menu. Drawing and dismissal come with
// the gump work; until then the box keeps what it shows.
#pragma once

#include <string>

class WaitingGump {
 public:
  WaitingGump(std::u16string text, bool withButton, bool logOutWhenDismissed, std::string owner = {})
      : text(std::move(text)), withButton(withButton), logOutWhenDismissed(logOutWhenDismissed), owner(std::move(owner)) {}

  std::u16string text;
  bool withButton;
  bool logOutWhenDismissed;
  std::string owner;  // the screen it is shown over ("MainMenuGump", "CharacterSelectGump"), or empty
};
