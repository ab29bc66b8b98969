/*
 * Runs the dialogs that stand between the character list and the server: a password prompt that
 * leads to a play request and a confirmation that leads to a delete request. The character acted
 * on is read from the list's selected row when the button is pressed, not from the name a box was
 * opened with. While a dialog or a request is up the list is inactive. A closing box turns it
 * active again, so code that sends a request closes its box first and turns the list off last.
 */
#include "login/character_boxes.h"

#include <cstdio>
#include <cstring>

#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "login/screens.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/server_addresses.h"

namespace {

constexpr int kPlayBoxArt = 1140;
constexpr int kDeleteFrameArt = 2600;
constexpr int kCharacterTextHue = 902;
constexpr char16_t kNoCharacterToPlay[] = u"No character to login with.";
constexpr char16_t kNoCharacterToDelete[] = u"No character to delete.";

CharacterSelectGump* ShownCharacterList() { return KZ_IS_VALID(g_characterSelectGump) ? g_characterSelectGump : nullptr; }

// The selected row of the list as (name, slot); an empty name when the row holds no character.
std::pair<std::string, int> SelectedRow() {
  // A non-empty name also proves that the list exists, and ConfirmPlayCharacter and
  // DeleteCharacter use the list without a null test on the strength of it. The slot is -1 when
  // nothing is selected.
  CharacterSelectGump* list = ShownCharacterList();
  if (!list || list->selected < 0 || list->selected >= list->characterCount()) return {std::string(), -1};
  const auto& row = list->rows[size_t(list->selected)];
  return {row.name, row.slot};
}

// A large message box of the road; dismissing it re-activates the opener.
void ShowBox(const std::u16string& text, Gump* opener) {
  ShowMessageBox(text, KZ_IS_VALID(opener) ? opener : nullptr, true, false, true, false);
}

void Close(Gump* box) { DestroyGump(box); }

}  // namespace

std::string StoredSlotPassword(int slot) {
  // SelectedRow's -1 gives an empty string here. The length is bounded by the field size, so a
  // password that fills the field without a terminating null is read whole and no further.
  if (slot < 0 || slot >= kCharacterSlotCount) return {};
  const char* text = g_characterSlots[slot].password;
  return std::string(text, strnlen(text, kSlotTextSize));
}

CharacterBox::CharacterBox(int x_, int y_, int w, int h, const std::string& who)
    : Gump(x_, y_, 0, nullptr, 1, w, h), name(who) {
  // Both boxes pass a zero size and learn the real one from their art later, so this is a 1 by 1
  // placeholder that they replace.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
}

void CharacterBox::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }

void CharacterBox::onMouseDown(int px, int py) {
  bringToFront(0);
  // The press point stays fixed for the whole drag: pressed at (10, 10) and dragged to (15, 12),
  // the box moves by 5 and 2.
  pressX = px;
  pressY = py;
  m_dragging = true;
}

void CharacterBox::onMouseDrag(int px, int py) {
  if (m_dragging) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

void CharacterBox::onMouseUp(int, int) {
  m_dragging = false;
  ReleaseCapturedGump(this);
}

void CharacterBox::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void CharacterBox::onKey(int key) {
  if (key == 13) onEnter();
  if (key == 27) onEscape();
}

void CharacterBox::onEscape() { destroy(); }

void CharacterBox::onDestroy() {
  if (CharacterSelectGump* list = ShownCharacterList()) {
    list->active = true;
    // The keys go back to the list unless another box has taken them.
    if (!g_keyboardFocusGump || g_keyboardFocusGump == this || g_keyboardFocusGump->parent == this) {
      // The parent test covers the password entry, a direct child that holds the keys while the
      // play box is up.
      SetKeyboardFocus(list);
    }
  }
}

PlayCharGump::PlayCharGump(const std::string& who, const std::string& password)
    : CharacterBox(121, 102, 0, 0, who) {
  // ConfirmPlayCharacter compares this exact text before it casts, so the two must change
  // together.
  m_typeName = "PlayChar gump";
  artId = kPlayBoxArt;
  int32_t w = 0, h = 0;
  GetGumpSize(kPlayBoxArt, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
  Bitmap16& picture = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, kPlayBoxArt, 0, 0, picture.pixels.data(), picture.width, picture.height);
  const Rect all{0, 0, picture.width, picture.height};
  DrawAsciiText(60, 125, 2, kCharacterTextHue, "Password", picture.pixels.data(), picture.width, all);
  char question[80];
  // Names longer than 70 characters are cut here: the buffer holds 80, and the fixed text and the
  // terminating null take 10.
  std::snprintf(question, sizeof question, "Play as %s?", who.c_str());
  DrawAsciiTextWrapped(60, 50, 2, kCharacterTextHue, question, width - 120, picture.pixels.data(), picture.width, all, 0, 0, 0);

  passwordEntry = new InputControl(60, 130, 0, 1141, 1141, kInputText, 30, 1, kCharacterTextHue, 1, 0, 0);
  passwordEntry->hoverArt = 1142;
  passwordEntry->highlightArt = 1143;
  passwordEntry->marginLeft = 12;
  passwordEntry->marginTop = 5;
  AddGump(passwordEntry, this);
  passwordEntry->password = 1;
  passwordEntry->highlighted = 1;
  passwordEntry->setText(password);
  g_keyboardFocusGump = passwordEntry;
  passwordEntry->redraw();

  AddScreenButton(this, 117, 190, 1147, 1148, 1149, ConfirmPlayCharacter, -1);
  AddScreenButton(this, 204, 190, 1144, 1145, 1146, Close, -1);
}

bool PlayCharGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }
void PlayCharGump::onEnter() { ConfirmPlayCharacter(this); }

DeleteCharGump::DeleteCharGump(const std::string& who, const std::string&) : CharacterBox(0, 0, 0, 0, who) {
  m_typeName = "DeleteChar gump";
  artId = kDeleteFrameArt;
  int32_t a = 0, b = 0;
  GetGumpSize(kDeleteFrameArt, a, b);
  // The size is the frame piece twice plus a fixed middle of 268 by 124: a piece of 30 by 30 would
  // give a box of 328 by 184.
  width = 2 * a + 268;
  height = 2 * b + 124;
  x = GetGameWindowHalfWidth() - width / 2;
  y = GetGameWindowHalfHeight() - height / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& picture = *layers[0].bitmap;
  DrawPieceFrame(kDeleteFrameArt, picture, true);
  char question[80];
  std::snprintf(question, sizeof question, "Permanently delete %s?", who.c_str());
  DrawAsciiTextWrapped(60, 50, 2, kCharacterTextHue, question, width - 120, picture.pixels.data(), picture.width,
                       Rect{a, b, a + 268, b + 124}, 0, 0, 1);
  int32_t c = 0, d = 0;
  GetGumpSize(1150, c, d);
  // Four button widths are centred and the middle two left empty: with a width of 328 and buttons
  // 60 wide, the buttons start at 44 and 224, leaving 44 free on either side.
  const int x0 = (width - 4 * c) / 2;
  AddScreenButton(this, x0, height - 2 * d, 1153, 1155, 1154, DeleteCharacter, -1);
  AddScreenButton(this, x0 + 3 * c, height - 2 * d, 1150, 1152, 1151, Close, -1);
}

void DeleteCharGump::onEnter() { DeleteCharacter(this); }

void PlayCharacterRow(const std::string& who, int row, int slot, const char* password) {
  std::snprintf(g_characterName, sizeof g_characterName, "%s", who.c_str());
  std::snprintf(g_characterPassword, sizeof g_characterPassword, "%s", password);
  // Row and slot are different numbers. The row, the place in the list, is remembered and saved as
  // the default; the slot picks the hues and goes to the server. Row 1 holding slot 3 saves "1"
  // and requests 3.
  g_selectedCharacterSlot = row;
  char index[16];
  std::snprintf(index, sizeof index, "%d", row);
  WriteConfigValue(kCfgPlayerName, who);
  WriteConfigValue(kCfgDefaultChar, index);
  WriteGlobalConfigValue(kCfgPlayerName, who);
  WriteGlobalConfigValue(kCfgDefaultChar, index);
  if (slot >= 0 && slot < kCharacterSlots) {
    g_speechHue = g_slotSpeechHues[slot];
    g_emoteHue = g_slotEmoteHues[slot];
  }
  // The play request carries the client block where a password would stand.
  BeginPlayCharacter(g_characterName, static_cast<uint32_t>(slot));
  if (WaitingBoxOpen()) g_waitingBox->opener = ShownCharacterList();
  if (CharacterSelectGump* list = ShownCharacterList()) list->active = false;
}

void ConfirmPlayCharacter(Gump* box) {
  if (!KZ_IS_VALID(box) || std::strcmp(box->typeName(), "PlayChar gump") != 0) return;
  auto* play = static_cast<PlayCharGump*>(box);
  const auto [who, slot] = SelectedRow();
  if (who.empty()) {
    // The box stays open under the message and is its opener, so it comes back when the message is
    // dismissed.
    box->active = false;
    ShowBox(kNoCharacterToPlay, box);
    return;
  }
  // The password and the row are copied out before the box is destroyed, since the entry is its
  // child.
  const std::string password = KZ_IS_VALID(play->passwordEntry) ? play->passwordEntry->text() : std::string();
  const int row = ShownCharacterList()->selected;
  box->destroy();
  PlayCharacterRow(who, row, slot, password.c_str());
}

void AskDeleteCharacter(Gump*) {
  CharacterSelectGump* list = ShownCharacterList();
  if (!list) return;
  // Turned off before either box opens; dismissing the message or closing the confirmation turns
  // it on again.
  list->active = false;
  const auto [who, slot] = SelectedRow();
  if (who.empty()) {
    ShowBox(kNoCharacterToDelete, list);
    return;
  }
  auto* box = new DeleteCharGump(who, std::string());
  AddGump(box, nullptr);
  SetKeyboardFocus(box);
}

void DeleteCharacter(Gump* box) {
  const auto [who, slot] = SelectedRow();
  if (who.empty()) {
    ShowBox(kNoCharacterToDelete, ShownCharacterList());
    DestroyGump(box);
    return;
  }
  CharacterSelectGump* list = ShownCharacterList();
  DestroyWaitingBox();
  DestroyGump(box);
  OpenWaitingBox(u"Deleting character... ", ShownCharacterList(), false);
  if (WaitingBoxOpen()) {
    g_waitingBox->opener = list;
    // The answer ends the wait; the box has nothing to offer before it.
    if (KZ_IS_VALID(g_waitingBox->firstChild)) g_waitingBox->firstChild->active = false;
  }
  // The request carries the password the server stored with the slot.
  g_selectedCharacterSlot = list->selected;
  uint8_t message[39];
  BuildDeleteCharacter(message, StoredSlotPassword(slot).c_str(), static_cast<uint32_t>(slot), GetLocalIPv4());
  SendGameMessage(message);
  if (KZ_IS_VALID(list)) list->active = false;
}
