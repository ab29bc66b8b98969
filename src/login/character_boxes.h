// The two boxes of the character list: the slot password asked before a character with a stored
// password is played, and the confirmation before a character is deleted. Each is dragged with the
// left button, closes on a right click or Escape, and hands the list back (active) when it goes.
#pragma once

#include <string>

#include "gump/gump.h"

class InputControl;

class CharacterBox : public Gump {
 public:
  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onKey(int key) override;
  void onEscape() override;
  bool isDisposable() const override { return false; }

  // The character the box is about.
  std::string name;

 protected:
  CharacterBox(int x, int y, int width, int height, const std::string& name);
  void onDestroy() override;
  bool m_dragging = false;
};

class PlayCharGump : public CharacterBox {
 public:
  PlayCharGump(const std::string& name, const std::string& password);
  bool hitTest(int x, int y) override;
  void onEnter() override;
  InputControl* passwordEntry = nullptr;
};

class DeleteCharGump : public CharacterBox {
 public:
  DeleteCharGump(const std::string& name, const std::string& password);
  bool hitTest(int, int) override { return true; }
  void onEnter() override;
};

// The password box's OK: plays the selected character with the typed password.
void ConfirmPlayCharacter(Gump* box);
// The delete box's OK and Enter: sends the delete request for the selected row and waits for the
// server's new list or its refusal.
void DeleteCharacter(Gump* box);
// The list's delete button: asks first.
void AskDeleteCharacter(Gump* list);
// The play of the list's selected row once its password is known: the choice is written to the
// settings and the play request goes out under the "Entering Ostvane..." box.
void PlayCharacterRow(const std::string& name, int row, int slot, const char* password);
// The slot password the last character list stored for a slot ("" for none).
std::string StoredSlotPassword(int slot);
