/*
 * Draws the party manifest and turns its buttons into party messages, speech or changes of
 * g_partyList. The window keeps two bitmaps: the frame, rows and fixed labels on the first, and
 * the texts that depend on leadership and loot permission on the second. They are painted by
 * refreshRows, not at each draw, so a change of the list shows after that call. Buttons carry a
 * number that onCommand decodes, and the kick and add buttons come and go with the leader flag.
 */
#include "windows/party_gump.h"

#include <algorithm>
#include <cstdio>

#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/thumb_gump.h"
#include "net/party_messages.h"
#include "settings/client_core.h"
#include "text/speech_line.h"
#include "windows/party.h"
#include "world/world_objects.h"

LiveRef<PartyGump> g_partyGump;

namespace {

constexpr int kPanelWidth = 450, kPanelHeight = 480;
constexpr int kPartyGreyHue = 902;
constexpr int kPartyFrameArts[9] = {2600, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 2608};
constexpr char kNoOne[] = "There is no one in that party slot.";
constexpr char kNotLeader[] = "You are not the party leader. You shouldn't have this button.";
constexpr char kNotInParty[] = "You are not in a party.";

bool PlayerIsMember() { return g_player != nullptr && g_partyList.isMember(g_player->serial); }

// The speech line takes the text in party mode, ready for the message.
void StartPartySpeech(const std::u16string& text) {
  if (!g_speechLine) return;
  g_speechLine->setText(text);
  g_speechLine->setMode(11);
  g_speechLine->refresh();
}

// The command number is captured by value and sent to onCommand at a click, so the numbers used
// here must match the ranges tested there.
ButtonGump* Button(Gump* parent, int x, int y, int normal, int pressed, int hover, int command) {
  auto* b = new ButtonGump(x, y, 0, kPushButton, 0, [command](Gump& owner) { owner.onCommand(command); }, normal,
                           pressed, 0);
  b->hoverArt = hover;
  AddGump(b, parent);
  return b;
}

void DrawPartyText(Bitmap16* b, int x, int y, int font, const char* text) {
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(font, text, &w, &h, &base);
  DrawAsciiText(x, y + base, font, kPartyGreyHue, text, b->pixels.data(), b->width, Rect{0, 0, b->width, b->height});
}

void Centred(Bitmap16* b, int left, int span, int y, int font, const char* text) {
  // Half of the space left over goes before the text: in a span of 450 from 0, a text 100 wide
  // starts at 175.
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(font, text, &w, &h, &base);
  DrawPartyText(b, left + (span - w) / 2, y, font, text);
}

}  // namespace

PartyGump::PartyGump() : Gump(0, 0, 0, nullptr, 2, GumpArtWidth(202) + GumpArtWidth(203) + 455, kPanelHeight) {
  m_typeName = "PartyGump";
  // Both bitmaps must exist before refreshRows paints into them, and that is reached from
  // addAddMemberButton as well as from the end of the constructor.
  for (GumpLayer& layer : layers) layer.bitmap = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
  x = std::max(0, (int(g_backBufferSize.width) - width) / 2);
  y = std::max(0, (int(g_backBufferSize.height) - height) / 2);
  g_partyGump = this;
  // Tell buttons take commands 10 to 19 from top to bottom: the third, i = 2, sits at y = 100 and
  // sends 12.
  for (int i = 0; i < 10; ++i) Button(this, 35, 50 + 25 * i, 4029, 4031, 4030, 10 + i);
  Button(this, 70, 310, 4029, 4031, 4030, 60);
  m_loot = new ToggleControl(70, 335, 0, 4002, 4009, 0, 0, "", g_partyList.canLootMe ? 1 : 0, 0, 0);
  AddGump(m_loot, this);
  // Remembers the starting state so that the first checkLootToggle does not take it for a change.
  m_lootSeen = m_loot->on;
  Button(this, 70, 360, 4014, 4016, 4015, 70);
  Button(this, 225 - GumpArtWidth(249) / 2, 430, 249, 248, 247, 99);
  if (g_partyList.leader) addAddMemberButton();
  refreshRows();
}

void PartyGump::addAddMemberButton() {
  for (int i = 0; i < 10; ++i) {
    // Buttons that are still valid are kept, so this can be called for each new member list
    // without stacking duplicates.
    if (!KZ_IS_VALID(m_kick[i])) m_kick[i] = Button(this, 80, 50 + 25 * i, 4017, 4019, 4018, 20 + i);
  }
  if (!KZ_IS_VALID(m_add)) m_add = Button(this, 70, 385, 4008, 4010, 4009, 50);
  refreshRows();
}

void PartyGump::removeAddMemberButton() {
  for (Gump*& kick : m_kick) {
    DestroyGump(kick);
    // Cleared so that addAddMemberButton finds no valid button here and makes a new one when the
    // player leads again.
    kick = nullptr;
  }
  DestroyGump(m_add);
  m_add = nullptr;
  refreshRows();
}

// Empties nothing itself: the rows are painted from g_partyList, so the list must be changed
// before the call.
void PartyGump::clearRows() { refreshRows(); }

void PartyGump::refreshRows() {
  Bitmap16* back = layers[0].bitmap.get();
  Bitmap16* over = layers[1].bitmap.get();
  std::fill(back->pixels.begin(), back->pixels.end(), uint16_t{0});
  // The second bitmap is drawn over the first with a transparent copy, so it is wiped to zero to
  // let the frame show between its texts.
  std::fill(over->pixels.begin(), over->pixels.end(), uint16_t{0});
  DrawGumpFrame(this, 0, 0, kPanelWidth, kPanelHeight, kPartyFrameArts, true, 0, 0);
  const Rect all{0, 0, back->width, back->height};
  int rowWidth = 0, rowHeight = 0;
  GetGumpSize(1141, rowWidth, rowHeight);
  for (int i = 0; i < 10; ++i) {
    const int rx = (kPanelWidth - rowWidth) / 2 + 45, ry = 50 + 25 * i;
    DrawGumpInRect(CopySpanTransparent, 1141, all, rx, ry, back->pixels.data(), back->width, back->height);
    char row[48];
    // At most 29 characters of name after "[10] " make 34, which fits the buffer with its
    // terminator.
    std::snprintf(row, sizeof row, "[%d] %s", i + 1, g_partyList.members[i].name);
    Centred(back, rx, rowWidth, ry, 2, row);
  }
  Centred(back, 0, kPanelWidth, 20, 2, "Party Manifest");
  DrawPartyText(back, 40, 30, 1, "Tell");
  const int textX = GumpArtWidth(4008) + 80;
  DrawPartyText(back, textX, 307, 2, "Send the party a message");
  DrawPartyText(over, textX, 334, 2, g_partyList.canLootMe ? "Party can loot me" : "Party CANNOT loot me");
  if (g_partyList.leader) {
    DrawPartyText(over, textX, 360, 2, "Disband the party");
    DrawPartyText(over, 80, 30, 1, "Kick");
    DrawPartyText(over, textX, 385, 2, "Add New Member");
  } else {
    DrawPartyText(over, textX, 360, 2, "Leave the party");
  }
}

// Runs at each draw and when the toggle reports a change. m_lootSeen makes the second call for the
// same click return early. The flag is set before the message is sent, as the send takes no value,
// and outside a party it changes locally without a message.
void PartyGump::checkLootToggle() {
  if (!KZ_IS_VALID(m_loot)) return;
  const int value = m_loot->on;
  if (value == m_lootSeen) return;
  m_lootSeen = value;
  if (value == (g_partyList.canLootMe ? 1 : 0)) return;
  g_partyList.canLootMe = value != 0;
  if (PlayerIsMember()) SendPartyLootPermission();
  refreshRows();
}

void PartyGump::onChildChanged(Gump* child) {
  if (child == m_loot) checkLootToggle();
}

void PartyGump::draw(const Rect& clip) {
  if (!active) return;
  checkLootToggle();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Rect screen{ax, ay, ax + width, ay + height};
  // Without a target, or outside the clip, just the panel's own bitmaps are skipped; the children
  // are still asked to draw.
  if (g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    for (const GumpLayer& layer : layers) {
      const Bitmap16* b = layer.bitmap.get();
      BlitRect(CopySpanTransparent, b->pixels.data(), overlap, b->width, b->height, ax, ay, g_gumpLayerTarget);
    }
  }
  drawChildren(clip);
}

void PartyGump::onMouseDown(int lx, int ly) {
  bringToFront(0);
  m_leftHeld = true;
  pressX = lx;
  pressY = ly;
}

void PartyGump::onMouseUp(int, int) {
  m_leftHeld = false;
  ReleaseCapturedGump(this);
}

void PartyGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void PartyGump::onMouseDrag(int lx, int ly) {
  // Moves by the distance from the press point: pressed at 30, 40 and now at 35, 38, the window
  // shifts by 5 and -2.
  if (m_leftHeld) MoveGumpBy(this, lx - pressX, ly - pressY, 1, 1);
}

void PartyGump::onCommand(int command) {
  if (command >= 10 && command < 20) {
    const PartyMember& member = g_partyList.members[command - 10];
    if (member.serial == 0) {
      ShowSystemMessage(0, 3, kNoOne);
      return;
    }
    char text[8];
    // The number matches the one shown in the row: command 12 reads members[2] and starts the
    // speech with "t3", for the row marked [3].
    std::snprintf(text, sizeof text, "t%d", command - 9);
    StartPartySpeech(std::u16string(text, text + std::char_traits<char>::length(text)));
    return;
  }
  if (command >= 20 && command < 30) {
    PartyMember& member = g_partyList.members[command - 20];
    if (member.serial == 0) {
      ShowSystemMessage(0, 3, kNoOne);
    } else if (!g_partyList.leader) {
      ShowSystemMessage(0, 3, kNotLeader);
    } else {
      // The serial must be sent before the next line, because member refers to the list entry
      // itself and is emptied there. The row goes blank without waiting for the server.
      SendPartyRemove(member.serial);
      member = PartyMember{};
      refreshRows();
    }
    return;
  }
  switch (command) {
    case 50:
      // Does nothing while a target cursor is already up.
      if (!g_targeting) SendPartyAdd(0);
      break;
    case 60:
      if (PlayerIsMember()) {
        StartPartySpeech(u" ");
      } else {
        ShowSystemMessage(0, 3, kNotInParty);
      }
      break;
    case 70:
      if (PlayerIsMember()) {
        // Leaving and disbanding send the same message, a removal of the player's own serial. The
        // list is not touched here; it empties when the server's removal arrives and MemberRemoved
        // sees the player in it.
        SendPartyRemove(g_player->serial);
        refreshRows();
      } else {
        ShowSystemMessage(0, 3, kNotInParty);
      }
      break;
    case 99: destroy(); break;
    default: break;
  }
}

void PartyGump::onDestroy() {
  if (g_partyGump == this) g_partyGump = nullptr;
}

PartyGump* OpenPartyGump() {
  // A window already open is raised and brought back onto the screen instead of opening a second
  // one.
  if (KZ_IS_VALID(g_partyGump)) {
    g_partyGump->bringToFront(0);
    ClampGumpToScreen(g_partyGump);
    return g_partyGump;
  }
  auto* gump = new PartyGump();
  AddGump(gump, nullptr);
  return gump;
}

// Packs the toggle into one number: 0 without a valid toggle, 1 when it is off and 2 when it is
// on.
uint64_t PartyGump::lookOutside() const { return KZ_IS_VALID(m_loot) ? static_cast<uint64_t>(m_loot->on) + 1 : 0; }
