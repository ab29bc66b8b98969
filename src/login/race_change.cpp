/*
 * Lets a player restyle a character at the server's request and sends the result back. A request
 * replaces the open editor with a new one, built for the given sex and race; the inherited
 * controls change the hues and styles, and each accepted choice redraws the bitmap. OK sends five
 * values and a right click sends an empty choice, after which the editor destroys itself. One
 * global pointer names the current editor and ties these steps together.
 */
#include "login/race_change.h"

#include <algorithm>

#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/gump_art_composition.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "login/appearance_styles.h"
#include "login/char_creation_gump.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "view/cursor.h"

// Null while no editor is open; onDestroy clears it when the editor goes away by whatever route.
RaceChangeGump* g_raceChangeGump = nullptr;

namespace {

constexpr int kWidth = 594;
constexpr int kHeight = 400;

// A mark that only shows the server's choice: no callback, disabled.
ButtonGump* Mark(Gump* editor, int x, int y, int art, bool shown, int tooltip) {
  // Uses three pictures in a row: for art 1808 these are 1808 and 1810 here and 1809 for hovering.
  auto* mark = new ButtonGump(x, y, 0, kPushButton, 0, nullptr, art, art + 2, 0);
  mark->hoverArt = art + 1;
  mark->disabled = 1;
  mark->active = shown;
  mark->tooltipTextId = tooltip;
  AddGump(mark, editor);
  return mark;
}

// Null values mean the player cancelled; otherwise values points at the five that replyValues
// fills.
void SendRaceChange(const uint16_t* values) {
  uint8_t message[16];
  BuildRaceChangeReply(message, values);
  SendGameMessage(message);
}

}  // namespace

// Centred in the game window: at 800 by 600 the corner lands at 103, 100.
RaceChangeGump::RaceChangeGump(int femaleFlag, int elfFlag)
    : AppearanceEditorGump(g_gameWindowSize.width / 2 - kWidth / 2, g_gameWindowSize.height / 2 - kHeight / 2, kWidth,
                           kHeight) {
  m_typeName = "RaceChange gump";
  artId = 1260;
  female = femaleFlag;
  elf = elfFlag;
  previewX = 183;
  previewY = 18;
  // The starting style is entry 2 for elves and 1 for humans; index and item are set together so
  // that they name the same table entry.
  hairIndex = elf != 0 ? 2 : 1;
  hairStyle = HairTable(elf != 0)[hairIndex].item;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{kWidth}, uint16_t{kHeight});

  addHueControls(434, 58);
  addStyleLists(42, 60);
  // Facial hair is offered to human males only, so its label, list and colour panel are switched
  // by the same test.
  beardLabel->active = humanMale();
  beardList->active = humanMale();

  skinPanel = addPanel(435, 60, "Skin Tone", 100039);
  hairColorPanel = addPanel(435, 105, "Hair Color", 100035);
  beardColorPanel = addPanel(435, 150, "Facial Hair Color", 100037);
  beardColorPanel->active = humanMale();

  // Each pair shares one spot and opposite conditions, so exactly one mark of a pair shows.
  marks[0] = Mark(this, 425, 360, 1808, female == 0, 1072211);
  marks[1] = Mark(this, 425, 360, 1805, female != 0, 1072211);
  marks[2] = Mark(this, 95, 360, 1794, elf == 0, 1072212);
  marks[3] = Mark(this, 95, 360, 1797, elf != 0, 1072213);

  okButton = new ButtonGump(550, 360, 0, kPushButton, 0, [](Gump&) { RaceChangeOk(); }, 5540, 5542, 0);
  okButton->hoverArt = 5541;
  okButton->tooltipTextId = 100045;
  AddGump(okButton, this);
  // Comes last because drawing needs the bitmap and the style lists made above.
  redraw();
}

void RaceChangeGump::onMouseDrag(int x_, int y_) {
  if (dragging) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

// Paints back to front: frames, then the figure, then the swatches, so later parts lie over
// earlier ones.
void RaceChangeGump::redraw() {
  Bitmap16* canvas = clearCanvas();
  if (canvas == nullptr) return;
  Bitmap16& b = *canvas;
  DrawNinePieceBackground(0, 0, kWidth, kHeight, 3600, b, true);
  DrawNinePieceBackground(27, 45, 151, 310, 3600, b, true);
  DrawNinePieceBackground(420, 45, 151, 310, 3600, b, true);
  const Rect whole{0, 0, b.width, b.height};
  DrawGumpInRect(CopySpanTransparent, 1800, whole, 183, 18, b.pixels.data(), b.width, b.height);
  DrawGumpInRect(CopySpanTransparent, 1897, whole, 213, 18, b.pixels.data(), b.width, b.height);
  DrawFigure(b, previewX, previewY, figureParts());
  FillSwatch(b, 435, 74, skinHue);
  FillSwatch(b, 435, 119, hairHue);
  if (humanMale()) FillSwatch(b, 435, 164, beardHue);
  refreshStyleLists();
}

void RaceChangeGump::onChildChanged(Gump* child) {
  // A child that opens a colour panel is finished here; only an accepted choice is worth a redraw.
  if (openPanelControl(child)) return;
  if (takeChoice(child, true)) redraw();
}

// The editor stands in the world: its popups open at its absolute position.
void RaceChangeGump::onDropDown(Gump* list) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  openStylePopup(list, ax, ay);
}

void RaceChangeGump::replyValues(uint16_t out[5]) const {
  // Hues go out one higher than they are held, so a held 0 is sent as 1.
  out[0] = static_cast<uint16_t>(skinHue + 1);
  out[1] = static_cast<uint16_t>(hairStyle);
  out[2] = static_cast<uint16_t>(hairHue + 1);
  // Without facial hair the graphic is 0, though the hue after it is still filled in.
  out[3] = static_cast<uint16_t>(humanMale() ? beardStyle : 0);
  out[4] = static_cast<uint16_t>(beardHue + 1);
}

void RaceChangeGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  SendRaceChange(nullptr);
  destroy();
}

void RaceChangeGump::onDestroy() {
  // The comparison keeps an editor that is no longer current from clearing the pointer to its
  // successor.
  if (g_raceChangeGump == this) g_raceChangeGump = nullptr;
}

void RaceChangeOk() {
  if (g_raceChangeGump == nullptr || !KZ_IS_VALID(g_raceChangeGump)) return;
  uint16_t values[5];
  // The values are copied out before destroy, and the editor is not touched after it.
  g_raceChangeGump->replyValues(values);
  SendRaceChange(values);
  g_raceChangeGump->destroy();
}

void HandleRaceChangeRequest(uint8_t sex, uint8_t race) {
  // Closing the old editor this way sends no reply, since onDestroy only clears the pointer.
  if (g_raceChangeGump != nullptr) DestroyGump(g_raceChangeGump);
  g_raceChangeGump = nullptr;
  if (race >= 128) return;
  // Races 0 and 1 open a human editor and 2 to 127 an elf one; any nonzero sex is female.
  auto* editor = new RaceChangeGump(sex != 0 ? 1 : 0, race >= 2 ? 1 : 0);
  g_raceChangeGump = editor;
  AddGump(editor, nullptr);
}
