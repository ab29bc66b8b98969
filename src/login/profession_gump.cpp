/*
 * Runs the profession screen: a tree of profession buttons, and for a single profession or the
 * custom choice three stat sliders, three skill sliders and three skill picks. Two SliderGroup
 * models own the slider values, and the slider gumps mirror them. Slider moves, label clicks and
 * list picks all end in notify(), which commits the state to g_newCharacterData and repaints.
 * Buttons take another path, through onProfessionChosen, which shows the custom controls or the
 * chosen profession and then calls ProfessionDone. The button that was pressed may be gone by the
 * time that path returns.
 */
#include "login/profession_gump.h"

#include <algorithm>
#include <cstdio>

#include "base/report.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/choice_list.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_manager.h"
#include "gump/hue_picker.h"
#include "gump/message_box.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "l10n/string_file.h"
#include "login/creation_road.h"
#include "login/main_menu.h"
#include "login/new_character.h"
#include "login/professions.h"
#include "login/screens.h"
#include "windows/skills.h"

namespace {

constexpr int kStatTotal = 80;
constexpr int kSkillTotal = 100;
// These codes share one number space with the slider ids: 0 goes up, 1 to 6 are the sliders, 7 to
// 9 the labels, 10 the list, 11 and 12 the groups. A new code must not overlap them.
constexpr int32_t kUpOneLevel = 0;
constexpr int32_t kFirstLabelCode = 7;
constexpr int32_t kSkillListCode = 10;
constexpr int32_t kStatGroupCode = 11;
constexpr int32_t kSkillGroupCode = 12;
constexpr int kStatX = 160, kStatY[3] = {191, 271, 351};
constexpr int kSkillX = 340, kSkillY[3] = {201, 281, 361};
constexpr int kLabelY[3] = {171, 251, 331};
constexpr const char* kStatNames[3] = {"Strength", "Dexterity", "Intelligence"};

int ThumbWidth() {
  int w = 0, h = 0;
  GetGumpSize(216, w, h);
  return w;
}

// Ids run on from firstId: 1 gives 1 to 3 for the stats and 4 gives 4 to 6 for the skills, the
// ranges sliderById() expects.
std::vector<GroupSlider> Sliders(int firstId, int minimum, int maximum, const int values[3]) {
  std::vector<GroupSlider> sliders;
  for (int i = 0; i < 3; ++i) sliders.push_back(GroupSlider{firstId + i, values[i], minimum, maximum, 0});
  return sliders;
}

// The starting values already add up to the group totals: 60 + 10 + 10 is 80, and 50 + 50 + 0 is
// 100.
const int kStartStats[3] = {60, 10, 10};
const int kStartSkills[3] = {50, 50, 0};

// Characters from 128 up are dropped, not replaced, so the result can be shorter than the text.
std::string AsciiOnly(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 128) out.push_back(static_cast<char>(c));
  }
  return out;
}

// A missing file or string gives an empty name, and the button is then drawn without text.
std::u16string CustomProfessionName() {
  StringFile* file = GetStringFile("professn", GetLanguageCode(), "professn");
  const WideString* text = file ? file->getString(0) : nullptr;
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

}  // namespace

SkillPickLabel::SkillPickLabel(int x_, int y_, GumpListener* l, Gump* lg, int32_t c)
    : NumberInputControl(x_, y_, 0, 175, 25, kInputText, 30, 1, 902, 0, 0, 0), listener(l), listenerGump(lg), code(c) {
}

void SkillPickLabel::onMouseUp(int, int) {
  ReleaseCapturedGump(this);
  // A listener tied to a gump is called only while that gump is still valid; without a gump the
  // call goes out unchecked.
  if (listener && (!listenerGump || KZ_IS_VALID(listenerGump))) listener->notify(code);
}

ProfessionButton::ProfessionButton(ProfessionGump* o, Profession* p, int x_, int y_)
    : Gump(x_, y_, 0, nullptr, 1, 195, 60), owner(o), profession(p) {
  m_typeName = "profession button";
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{195}, uint16_t{60});
  render();
}

void ProfessionButton::render() {
  Bitmap16& b = *layers[0].bitmap;
  // Both button states are painted into the same bitmap, so the previous one is wiped first.
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawNinePieceBackground(10, 13, 175, 34, 3000, b, true);
  // A profession's pressed picture is expected at the art number right after its normal one, as
  // pressed is 0 or 1. The custom button, which has no profession, names its two pictures
  // outright.
  const int picture = profession ? profession->gump + pressed : (pressed ? 5506 : 5504);
  DrawGump(CopySpanTransparent, picture, 130, 0, b.pixels.data(), b.width, b.height);
  const std::u16string text = profession ? ProfessionName(profession->desc) : CustomProfessionName();
  PushUnicodeTextStyle(0x12);
  DrawUnicodeTextWrapped(b.pixels.data(), 145, b.width, text.c_str(), 17, 20, 0x8000, Rect{0, 0, b.width, b.height}, 0);
  PopUnicodeTextStyle();
}

void ProfessionButton::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

void ProfessionButton::onMouseDown(int, int) {
  pressed = 1;
  render();
}

void ProfessionButton::onMouseUp(int, int) {
  pressed = 0;
  ReleaseCapturedGump(this);
  render();
  // The choice may destroy this button; only the owner is used after it.
  ProfessionGump* screen = owner;
  if (KZ_IS_VALID(screen)) screen->onProfessionChosen(this);
}

std::u16string ProfessionButton::getTooltipText(int, int) {
  if (!g_professionGump) return {};
  return ProfessionDescription(profession ? profession->desc : 0);
}

ProfessionGump::ProfessionGump()
    : Gump(0, 0, 0, nullptr, 1, 640, 480),
      statGroup(kStatTotal, kStatGroupCode, Sliders(1, 10, 60, kStartStats), ThumbWidth()),
      skillGroup(kSkillTotal, kSkillGroupCode, Sliders(4, 0, 50, kStartSkills), ThumbWidth()) {
  // The sliders created below report through this link, so it has to know the screen before they
  // are wired to it.
  m_sliderLink.screen = this;
  AddLoginScreenButtons(this);
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  title = new InputControl(InputControl::Sized{}, 155, 124, 0, 400, 30, kInputDropDown, 16, 2, 847, 0, 0, 0);
  title->setText(AsciiOnly(GetCliloc(3000326u)));
  title->tooltipTextId = -1;
  AddGump(title, this);
  title->redraw();

  // The table is loaded, then linked, and both come before ShowProfession(nullptr) at the end,
  // which builds the first buttons from it.
  LoadProfessions();
  LinkProfessionTree();

  for (int i = 0; i < 3; ++i) {
    for (int group = 0; group < 2; ++group) {
      auto* slider = new SliderGump();
      // The range is copied from the model, so the gump and its group work within the same limits.
      const GroupSlider& model = (group == 0 ? statGroup : skillGroup).sliders()[size_t(i)];
      slider->x = group == 0 ? kStatX : kSkillX;
      slider->y = group == 0 ? kStatY[i] : kSkillY[i];
      slider->minimum = model.minimum;
      slider->maximum = model.maximum;
      slider->eventCode = model.id;
      slider->listener = &m_sliderLink;
      slider->listenerGump = this;
      // Sliders and labels start inactive; showStatControls() switches them on once a profession
      // without children or the custom one is shown.
      slider->active = false;
      AddGump(slider, this);
      (group == 0 ? statSliders : skillSliders)[i] = slider;
    }
    auto* label = new SkillPickLabel(kSkillX, kLabelY[i], this, this, kFirstLabelCode + i);
    label->setText("Click here");
    label->tooltipTextId = -1;
    label->active = false;
    AddGump(label, this);
    label->redraw();
    skillLabels[i] = label;
  }
  mirrorSliders();

  skillList = new ScrollChoiceList(this, 3000, 200, 215);
  skillList->x = 320;
  skillList->y = 168;
  skillList->rowFont = 9;
  skillList->listener = this;
  skillList->listenerCode = kSkillListCode;
  // A right click hides the list without a pick.
  skillList->closable = true;
  for (int i = 0; i < kSkillCount; ++i) {
    const int skill = g_skillTable.nameOrder[i];
    // The entry's id is the skill index, not the row, because rows follow name order and
    // unselectable skills are left out. notify() needs the id to get back from a row to a skill.
    if (IsSkillSelectable(skill)) skillList->addEntry(skill, g_skillTable.skills[skill].name, 0);
  }
  // The list stays hidden until a click on one of the labels activates it.
  skillList->active = false;
  AddGump(skillList, this);

  nextButton = AddScreenButton(this, 610, 435, 5540, 5542, 5541, [](Gump*) { ProfessionDone(); }, -1);
  backButton = AddScreenButton(this, 586, 435, 5537, 5539, 5538, [](Gump*) { ProfessionBack(); }, -1);

  ShowProfession(nullptr);
  // ShowProfession(nullptr) leaves the picks alone, so the record and the screen's own copy are
  // both zeroed here.
  g_newCharacterData.skills[0] = g_newCharacterData.skills[1] = g_newCharacterData.skills[2] = 0;
  chosenSkills[0] = chosenSkills[1] = chosenSkills[2] = 0;
}

void ProfessionGump::onDestroy() {
  if (g_professionGump == this) g_professionGump = nullptr;
}

void ProfessionGump::draw(const Rect& clip) { DrawBitmapGump(this, clip); }

void ProfessionGump::onMouseDown(int x_, int y_) {
  int w = 0, h = 0;
  GetGumpSize(5545, w, h);
  // The area that goes up one level is as large as art 5545. Both comparisons are strict, so
  // column 231 and row 51 lie outside; a width of 10 would accept x 232 to 240.
  if (x_ > 231 && x_ < 231 + w && y_ > 51 && y_ < 51 + h) notify(kUpOneLevel);
}

void ProfessionGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }

SliderGump* ProfessionGump::sliderById(int id) {
  if (id >= 1 && id <= 3) return statSliders[id - 1];
  if (id >= 4 && id <= 6) return skillSliders[id - 4];
  return nullptr;
}

// Copies values and thumb positions from the models to the gumps, never the other way. Anything
// that changes a model must call this before the values are painted or committed, since both read
// the gumps.
void ProfessionGump::mirrorSliders() {
  for (const SliderGroup* group : {&statGroup, &skillGroup}) {
    for (const GroupSlider& model : group->sliders()) {
      SliderGump* slider = sliderById(model.id);
      if (!slider) continue;
      slider->value = model.value;
      if (slider->thumb) slider->thumb->x = model.thumbX;
    }
  }
}

// The group takes the new value first and may shift its other sliders, and the mirror then shows
// the outcome. Slider 5, for instance, belongs to the skill group, which reports code 12 at the
// end.
void ProfessionGump::onSliderMoved(int id) {
  SliderGump* slider = sliderById(id);
  if (!slider) return;
  SliderGroup& group = id <= 3 ? statGroup : skillGroup;
  group.notify(id, slider->value);
  // The moved thumb stays where the user put it; the others follow the group.
  const int keptX = slider->thumb ? slider->thumb->x : 0;
  mirrorSliders();
  if (slider->thumb) slider->thumb->x = keptX;
  notify(group.eventCode());
}

void ProfessionGump::showStatControls(bool shown) {
  for (int i = 0; i < 3; ++i) {
    statSliders[i]->active = shown;
    skillSliders[i]->active = shown;
    skillLabels[i]->active = shown;
  }
}

void ProfessionGump::destroyButtons() {
  // The vector is emptied along with the gumps: it would otherwise hold dead pointers, and
  // addButton() takes the next position from its size.
  for (ProfessionButton* button : buttons) DestroyGump(button);
  buttons.clear();
}

void ProfessionGump::addButton(Profession* profession) {
  const int k = static_cast<int>(buttons.size());
  // Buttons fill two columns from left to right: the fourth (k = 3) lands at 330, 225 and the
  // fifth (k = 4) at 135, 295.
  auto* button = new ProfessionButton(this, profession, k % 2 == 0 ? 135 : 330, 155 + 70 * (k / 2));
  buttons.push_back(button);
  AddGump(button, this);
}

// Shows one of three things: the sliders for a profession without children, the children of a
// category, or the top level for null. It only adds buttons, so the caller clears the old ones
// first; otherwise the new ones would be placed after them.
void ProfessionGump::ShowProfession(Profession* p) {
  showStatControls(false);
  statsShown = 0;
  g_customProfession = 0;
  if (p && !p->isCategory) {
    showStatControls(true);
    statsShown = 1;
    const int stats[3] = {p->strength, p->dexterity, p->intelligence};
    for (int i = 0; i < 3; ++i) {
      GroupSlider* s = statGroup.slider(1 + i);
      // The values go straight into the models, past the group's notify(), so no other slider is
      // shifted to keep the total. Each is only clamped: a strength of 70 becomes 60, and 0
      // becomes 10.
      s->value = std::clamp(stats[i], s->minimum, s->maximum);
      GroupSlider* k = skillGroup.slider(4 + i);
      // A profession that lists fewer than three skills leaves the remaining sliders at 0.
      const int value = i < static_cast<int>(p->skills.size()) ? p->skills[size_t(i)].value : 0;
      k->value = std::clamp(value, k->minimum, k->maximum);
      s->thumbX = SliderThumbX(s->value, s->maximum, ThumbWidth());
      k->thumbX = SliderThumbX(k->value, k->maximum, ThumbWidth());
    }
    mirrorSliders();
    FirstThreeSkills(*p, chosenSkills);
    redraw();
    professionNumber = p->desc;
    return;
  }
  if (p) {
    for (const std::string& name : p->children) {
      Profession* child = FindProfession(name);
      if (!child) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Couldn't find Profession %s in profession.txt.  Please insure that KZ is fully installed on "
                      "your computer.",
                      name.c_str());
        ShowErrorBox(text, "Profession Gump", false);
        return;
      }
      addButton(child);
    }
  } else {
    for (Profession* profession : g_professions) {
      if (profession->topLevel) addButton(profession);
    }
    // A button without a profession is the custom choice, and it comes last.
    addButton(nullptr);
  }
  redraw();
}

void ProfessionGump::onProfessionChosen(ProfessionButton* button) {
  // Read before destroyButtons(), which destroys the pressed button as well.
  Profession* p = button->profession;
  if (!p) {
    g_customProfession = 1;
    destroyButtons();
    showStatControls(true);
    statsShown = 1;
    chosenSkills[0] = chosenSkills[1] = chosenSkills[2] = 0;
    for (SkillPickLabel* label : skillLabels) {
      label->setText("Click here");
      label->redraw();
    }
    redraw();
    return;
  }
  // A nonzero answer is the number of the text to show; the buttons and the current profession
  // then stay as they were.
  if (const int32_t refusal = ProfessionLockedText(p->desc)) {
    const std::u16string text = GetCliloc(static_cast<uint32_t>(refusal));
    const std::string bytes = AsciiOnly(text);
    ShowMessageBox(std::u16string(bytes.begin(), bytes.end()), nullptr, false, false, false, false);
    return;
  }
  destroyButtons();
  ShowProfession(p);
  if (currentProfession != p) previousProfession = currentProfession;
  currentProfession = p;
  ProfessionDone();
  // ProfessionDone() may have closed this screen, so the validity test must come before the
  // redraw.
  if (KZ_IS_VALID(this)) redraw();
}

// The group codes 11 and 12 match no branch and go directly to the commit and redraw that each
// code ends with.
void ProfessionGump::notify(int32_t code) {
  if (code == kUpOneLevel) {
    // At the top level there is no current profession, so going up again just rebuilds the first
    // set of buttons.
    if (currentProfession) currentProfession = currentProfession->parent;
    destroyButtons();
    ShowProfession(currentProfession);
  } else if (code >= kFirstLabelCode && code < kFirstLabelCode + 3) {
    skillList->active = true;
    // The list reports only that a row was picked, so the label that opened it is remembered here
    // for that later call.
    activePick = code - kFirstLabelCode;
    skillList->bringToFront(0);
  } else if (code == kSkillListCode) {
    const int row = skillList->pickedIndex;
    // Without a valid row the earlier pick stays as it is.
    if (row >= 0 && row < skillList->entryCount) {
      const int skill = skillList->ids[size_t(row)];
      chosenSkills[activePick] = skill;
      skillLabels[activePick]->setText(g_skillTable.skills[skill].name);
      skillLabels[activePick]->redraw();
    }
  }
  CommitStatsAndSkills();
  redraw();
}

// Reads the slider gumps, not the group models, so the mirror has to be up to date. Stats are
// raised to at least 10 on the way into the record.
void ProfessionGump::CommitStatsAndSkills() {
  NewCharacterData& d = g_newCharacterData;
  for (int i = 0; i < 3; ++i) {
    d.skillValues[i] = static_cast<uint8_t>(skillSliders[i]->value);
    d.skills[i] = static_cast<uint8_t>(chosenSkills[i]);
  }
  d.strength = static_cast<uint8_t>(std::max(10, statSliders[0]->value));
  d.dexterity = static_cast<uint8_t>(std::max(10, statSliders[1]->value));
  d.intelligence = static_cast<uint8_t>(std::max(10, statSliders[2]->value));
  d.professionChoice = static_cast<uint8_t>(professionNumber);
}

void ProfessionGump::redraw() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawNinePieceBackground(100, 80, 470, 372, 2600, b, false);
  DrawGump(CopySpan, 1419, 213, 57, b.pixels.data(), b.width, b.height);
  DrawGump(CopySpanTransparent, 1417, 290, 44, b.pixels.data(), b.width, b.height);
  DrawGump(CopySpanTransparent, 5546, 299, 53, b.pixels.data(), b.width, b.height);
  // While buttons are listed, only the frame and its art are painted; the names and numbers belong
  // to the slider view.
  if (!statsShown) return;
  const Rect whole{0, 0, b.width, b.height};
  char text[16];
  for (int i = 0; i < 3; ++i) {
    DrawAsciiText(kStatX, kStatY[i] - 10, 1, 1, kStatNames[i], b.pixels.data(), b.width, whole);
    std::snprintf(text, sizeof text, "%d", statSliders[i]->value);
    DrawAsciiText(285, kStatY[i] - 10, 1, 1, text, b.pixels.data(), b.width, whole);
    std::snprintf(text, sizeof text, "%d", skillSliders[i]->value);
    DrawAsciiTextEllipsis(495, kSkillY[i] + 10, 1, 1, text, b.pixels.data(), b.width, Rect{0, 0, 530, b.height});
  }
}
