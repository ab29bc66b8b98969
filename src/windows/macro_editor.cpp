/*
 * Edits the steps of one macro as rows of child controls. A step holds an action field and,
 * rebuilt whenever the action changes, at most one parameter control: a text or a choice. Changes
 * travel upwards: a field's change reaches its step, the step tells the list, and the list appends
 * or removes rows and then tells its own parent. The list keeps its rows in m_steps in macro
 * order, and placeSteps has to run after each change of that order or of the scroll position.
 */
#include "windows/macro_editor.h"

#include <algorithm>
#include <string>

#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/input_control.h"
#include "gump/unicode_input_control.h"
#include "text/macros.h"
#include "windows/skills.h"
#include "world/spells.h"

namespace {

constexpr int kActionArt = 2445, kParameterArt = 2446;
constexpr int kFieldFont = 1, kMacroFieldHue = 902;
constexpr int kChoiceListArt = 2600;


// The position in this table and in kWindows is the sub-action number that MacroChoices hands out,
// so reordering entries would change the meaning of stored numbers.
constexpr const char* kDirections[] = {"NW (top)", "N (topright)", "NE (right)", "E (bottomright)",
                                       "SE (bottom)", "S (bottomleft)", "SW (left)", "W (topleft)"};
constexpr const char* kWindows[] = {"Configuration", "Paperdoll", "Status", "Journal", "Skills",
                                    "MageSpellbook", "Chat", "Backpack", "Overview", "Mail",
                                    "PartyManifest", "PartyChat", "NecroSpellbook", "PaladinSpellbook",
                                    "CombatBook", "BushidoSpellbook", "NinjitsuSpellbook", "Guild",
                                    "SpellWeavingSpellbook", "QuestLog"};
// Windows that can be minimized (for Minimize and Maximize).
constexpr int kMinimizable[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18};

}  // namespace

// buildParameter asks this before MacroChoices, so an action named in both would get the text
// field and no choice list.
bool MacroActionTakesText(int action) {
  return (action >= 1 && action <= 4) || action == 28 || action == 30 || action == 38 || action == 39;
}

std::vector<std::pair<int, std::string>> MacroChoices(int action) {
  std::vector<std::pair<int, std::string>> out;
  switch (action) {
    case 5:
      for (int i = 0; i < 8; ++i) out.emplace_back(i, kDirections[i]);
      break;
    case 8:
    case 9:
      for (int i = 0; i < 20; ++i) out.emplace_back(i, kWindows[i]);
      break;
    case 10:
    case 11:
      for (int i : kMinimizable) out.emplace_back(i, kWindows[i]);
      break;
    case 13:
      // Walks the skills in name order but hands out their index as the number; skills without
      // flag 0x01 are left out.
      for (int n = 0; n < g_skillTable.count && n < kSkillCount; ++n) {
        const int index = g_skillTable.nameOrder[n];
        if (index < kSkillCount && (g_skillTable.skills[index].flags & 0x01)) {
          out.emplace_back(index, g_skillTable.skills[index].name);
        }
      }
      break;
    case 15:
      for (int n = 0; n < GetSpellCount(); ++n) {
        const uint32_t id = GetSpellIdAt(n);
        const char* name = GetSpellName(id);
        out.emplace_back(static_cast<int>(id), name ? name : "");
      }
      break;
    case 24: out = {{1, "Left Hand"}, {2, "Right Hand"}}; break;
    case 49: out = {{1, "Honor"}, {2, "Sacrifice"}, {3, "Valor"}}; break;
    default: break;
  }
  return out;
}

// One step.

MacroCmdGump::MacroCmdGump(int x_, int y_, int w, int h, int action_, int subAction, const std::u16string& text_)
    : Gump(x_, y_, w, h) {
  m_typeName = "macro cmd gump";
  actionField = new InputControl(4, 4, 0, kActionArt, 0, kInputDropDown, 16, kFieldFont, kMacroFieldHue, 0, 0, 0);
  actionField->number = action_;
  actionField->setText(GetMacroActionName(action_));
  actionField->redraw();
  AddGump(actionField, this);
  buildParameter(subAction, text_);
}

// The old parameter control is destroyed and its pointer cleared first, so a step has at most one,
// and none for an action without a parameter such as the 0 of an empty step.
void MacroCmdGump::buildParameter(int subAction, const std::u16string& text_) {
  if (KZ_IS_VALID(choiceField)) choiceField->destroy();
  if (KZ_IS_VALID(textField)) textField->destroy();
  choiceField = nullptr;
  textField = nullptr;
  const int action_ = actionField->number;
  const int px = actionField->x + actionField->width + 4;
  if (MacroActionTakesText(action_)) {
    textField =
        new UnicodeInputControl(px, 4, 0, kParameterArt, 0, kInputText, 80, kFieldFont, kMacroFieldHue, 1, 0, 0);
    textField->setText(text_);
    textField->redraw();
    AddGump(textField, this);
    return;
  }
  const auto choices = MacroChoices(action_);
  // Skills and spells get a field even when their list is empty; other actions without choices get
  // none. An action newly given choices in MacroChoices must be added to the test below as well,
  // or it stays without a field.
  if (choices.empty() && action_ != 13 && action_ != 15) return;
  if (action_ != 5 && action_ != 8 && action_ != 9 && action_ != 10 && action_ != 11 && action_ != 13 &&
      action_ != 15 && action_ != 24 && action_ != 49) {
    return;
  }
  choiceField = new InputControl(px, 4, 0, kParameterArt, 0, kInputDropDown, 16, kFieldFont, kMacroFieldHue, 0, 0, 0);
  size_t pick = 0;
  bool found = false;
  if (action_ == 13) {
    // Skills are listed in name order but chosen in index order: the first usable skill at or after
    // the given one, else the first usable one.
    size_t lowest = 0;
    // With choices numbered 35, 1, 9 in name order and subAction 5, pick goes to 35 and then to
    // the smaller 9. With subAction 40 nothing is found, and lowest, the 1, is used.
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i].first < choices[lowest].first) lowest = i;
      if (choices[i].first >= subAction && (!found || choices[i].first < choices[pick].first)) pick = i, found = true;
    }
    if (!found) pick = lowest;
  } else {
    for (size_t i = 0; i < choices.size() && !found; ++i)
      if (choices[i].first == subAction) pick = i, found = true;
  }
  if (action_ == 24 && !found && subAction != 1) pick = 1;  // right hand unless the left is named
  if (!choices.empty()) {
    choiceField->number = choices[pick].first;
    choiceField->setText(choices[pick].second);
  }
  choiceField->redraw();
  AddGump(choiceField, this);
}

int MacroCmdGump::action() const { return actionField->number; }
// 0 is also what a step without a choice field reports, so it does not tell the first choice from
// no choice.
int MacroCmdGump::subAction() const { return KZ_IS_VALID(choiceField) ? choiceField->number : 0; }
std::u16string MacroCmdGump::text() const { return KZ_IS_VALID(textField) ? textField->text() : std::u16string(); }

void MacroCmdGump::draw(const Rect& clip) { Gump::draw(clip); }
bool MacroCmdGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

void MacroCmdGump::onMouseDown(int, int) {
  pressed = true;
  if (KZ_IS_VALID(parent)) parent->bringToFront(0);
}

void MacroCmdGump::onMouseUp(int, int) { pressed = false; }

// The point is local to the step; adding the step's position makes it local to the list, which
// does the same for its own parent.
void MacroCmdGump::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_ + x, y_ + y);
}

void MacroCmdGump::onDropDown(Gump* field) {
  // Only the step's own two lists drop down.
  InputControl* input = field == actionField ? actionField : field == choiceField ? choiceField : nullptr;
  if (input == nullptr) return;
  auto* list = new ScrollChoiceGump(this, kChoiceListArt, 0, 0, 200, 300, input, false, false);
  if (field == actionField) {
    for (int a = 1; a <= kMacroActionCount; ++a) {
      const char* name = GetMacroActionName(a);
      list->addEntry(a, name && *name ? name : std::to_string(a) + " missing name", 0);
    }
    list->addEntry(kMacroActionNone, GetMacroActionName(kMacroActionNone), 0);
  } else {
    for (const auto& [id, name] : MacroChoices(action())) list->addEntry(id, name, 0);
  }
  // The list is added without a parent, so it needs the field's absolute position; it opens right
  // below the field and takes the mouse capture.
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(field, ax, ay);
  list->x = ax;
  list->y = ay + field->height;
  AddGump(list, nullptr);
  SetCapturedGump(list);
}

// Sends the change through onChildChanged itself. Inside a list, kMacroActionNone destroys this
// step there, so a caller must not use the step afterwards.
void MacroCmdGump::chooseAction(int action_) {
  actionField->number = action_;
  actionField->setText(GetMacroActionName(action_));
  actionField->redraw();
  onChildChanged(actionField);
}

// A new action resets the parameter to sub-action 0 and empty text; a change of another child is
// just passed on. The parent is cast to MacroListGump, so a step may have no other kind of parent.
void MacroCmdGump::onChildChanged(Gump* child) {
  Gump* list = KZ_IS_VALID(parent) ? parent : nullptr;
  if (child == actionField) {
    if (actionField->number == kMacroActionNone) {
      // The list removes (and destroys) this step: nothing of it is used afterwards.
      if (list) static_cast<MacroListGump*>(list)->removeRow(this);
      return;
    }
    buildParameter(0, u"");
  }
  if (list) list->onChildChanged(this);
}

// The list of steps.

MacroListGump::MacroListGump(int x_, int y_, int w, int h, int art, int maxSteps_)
    : Gump(x_, y_, w, h), maxSteps(std::clamp(maxSteps_, 1, kMaxSteps)) {
  m_typeName = "macro list gump";
  artId = art > 0 ? art : -1;
  upButton = new ButtonGump(width - 8, 4, 0, kAutoRepeatButton, 0,
                            [](Gump& g) { static_cast<MacroListGump&>(g).scrollUp(); }, 2435, 2435, 0);
  upButton->hoverArt = 2436;
  upButton->active = false;
  AddGump(upButton, this);
  downButton = new ButtonGump(width - 8, height - 14, 0, kAutoRepeatButton, 0,
                              [](Gump& g) { static_cast<MacroListGump&>(g).scrollDown(); }, 2437, 2437, 0);
  downButton->hoverArt = 2438;
  downButton->active = false;
  AddGump(downButton, this);
}

bool MacroListGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

// Rows scrolled out are made inactive, not removed. With m_scroll 1 and height 100, step 0 lies at
// -12 and is hidden, steps 1 to 3 lie at 14, 40 and 66 and show, and step 4 at 92 would end at 118
// and is hidden.
void MacroListGump::placeSteps() {
  for (size_t i = 0; i < m_steps.size(); ++i) {
    MacroCmdGump* step = m_steps[i];
    step->x = 10;
    step->y = 14 + kStepHeight * (static_cast<int>(i) - m_scroll);
    step->active = step->y >= 8 && step->y + kStepHeight <= height;
  }
  if (KZ_IS_VALID(upButton)) upButton->active = m_scroll > 0;
  // Scrolling down ends when the last step is the top row: with five steps the button stays active
  // up to m_scroll 3, and one more press reaches 4. scrollDown keeps the same limit.
  if (KZ_IS_VALID(downButton)) downButton->active = static_cast<int>(m_steps.size()) - m_scroll >= 2;
}

// Returns null when the list is full. The parent is not told; callers that need this do it
// themselves.
MacroCmdGump* MacroListGump::addRow(int action_, int subAction, const std::u16string& text_) {
  if (static_cast<int>(m_steps.size()) >= maxSteps) return nullptr;
  auto* step = new MacroCmdGump(10, 0, 270, kStepHeight, action_, subAction, text_);
  AddGump(step, this);
  m_steps.push_back(step);
  placeSteps();
  return step;
}

void MacroListGump::removeRow(MacroCmdGump* step) {
  auto it = std::find(m_steps.begin(), m_steps.end(), step);
  if (it == m_steps.end()) return;
  // Both facts must be taken before the erase. With ten used steps, removing the third leaves nine
  // and an empty one is added; with four used steps and an empty fifth, removing the second adds
  // nothing, as the empty one is still last.
  const bool wasLowest = it + 1 == m_steps.end();
  const bool wasFull = static_cast<int>(m_steps.size()) == maxSteps;
  m_steps.erase(it);
  step->destroy();
  m_scroll = std::clamp(m_scroll, 0, std::max(0, static_cast<int>(m_steps.size()) - 1));
  placeSteps();
  const bool lastHasAction = !m_steps.empty() && m_steps.back()->action() != 0;
  if (wasLowest || (wasFull && lastHasAction)) addRow(0, 0, u"");
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}

// Leaves no row at all, not even an empty one, and does not tell the parent.
void MacroListGump::clearRows() {
  for (MacroCmdGump* step : m_steps)
    if (KZ_IS_VALID(step)) step->destroy();
  m_steps.clear();
  m_scroll = 0;
  placeSteps();
}

void MacroListGump::scrollUp() {
  if (m_scroll <= 0) return;
  --m_scroll;
  placeSteps();
}

void MacroListGump::scrollDown() {
  if (static_cast<int>(m_steps.size()) - m_scroll < 2) return;
  ++m_scroll;
  placeSteps();
}

void MacroListGump::onMouseDown(int x_, int y_) {
  m_held = true;
  m_pressX = x_;
  m_pressY = y_;
}

void MacroListGump::onMouseUp(int, int) { m_held = false; }

void MacroListGump::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_ + x, y_ + y);
}

// Dragging the list moves its parent, measured from the press point, so the list keeps its place
// inside it.
void MacroListGump::onMouseDrag(int x_, int y_) {
  if (m_held && KZ_IS_VALID(parent)) MoveGumpBy(parent, x_ - m_pressX, y_ - m_pressY, 1, 1);
}

void MacroListGump::onChildChanged(Gump* child) {
  // Once the empty last step gets an action, a new empty one follows it, up to maxSteps. Changes
  // to earlier steps add nothing and are just reported to the parent.
  if (child != this && !m_steps.empty() && child == m_steps.back() && static_cast<int>(m_steps.size()) < maxSteps &&
      m_steps.back()->action() != 0) {
    addRow(0, 0, u"");
  }
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}
