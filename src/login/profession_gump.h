// The first screen of character creation: the listed professions as buttons (categories open their
// children), and the custom profession with three stat sliders that keep 80 and three skill pickers
// whose sliders keep 100.
#pragma once

#include <cstdint>
#include <vector>

#include "gump/gump.h"
#include "gump/input_control.h"
#include "gump/slider_gump.h"
#include "login/slider_group.h"

struct Profession;
class ProfessionGump;
class ScrollChoiceList;

// A skill name that opens the skill list: its press does nothing, its release tells the listener.
class SkillPickLabel : public NumberInputControl {
 public:
  SkillPickLabel(int x, int y, GumpListener* listener, Gump* listenerGump, int32_t code);
  void onMouseDown(int, int) override {}
  void onMouseUp(int x, int y) override;

  GumpListener* listener;
  Gump* listenerGump;
  int32_t code;
};

class ProfessionButton : public Gump {
 public:
  // A null profession is the custom one.
  ProfessionButton(ProfessionGump* owner, Profession* profession, int x, int y);
  void render();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseOver(int, int) override {}
  void onMouseLeave() override {}
  std::u16string getTooltipText(int screenX, int screenY) override;
  bool isDisposable() const override { return false; }

  ProfessionGump* owner;
  Profession* profession;
  uint8_t pressed = 0;
};

class ProfessionGump : public Gump, public GumpListener {
 public:
  ProfessionGump();
  void draw(const Rect& clip) override;
  bool hitTest(int, int) override { return true; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  bool isDisposable() const override { return false; }
  void notify(int32_t code) override;

  // Shows the top level (null), a category's children or a listed profession's stats and skills.
  void ShowProfession(Profession* profession);
  void onProfessionChosen(ProfessionButton* button);
  void redraw();
  // Copies stats, skills and the profession's number into the new-character record.
  void CommitStatsAndSkills();
  // The sliders as the user moved them: the group rebalances, the controls follow.
  void onSliderMoved(int id);

  ScrollChoiceList* skillList = nullptr;
  int activePick = 0;
  SkillPickLabel* skillLabels[3] = {};
  SliderGroup statGroup;
  SliderGump* statSliders[3] = {};
  SliderGroup skillGroup;
  SliderGump* skillSliders[3] = {};
  int chosenSkills[3] = {};
  int32_t professionNumber = 0;
  uint8_t statsShown = 0;
  Profession* currentProfession = nullptr;
  Profession* previousProfession = nullptr;
  std::vector<ProfessionButton*> buttons;
  InputControl* title = nullptr;
  Gump* nextButton = nullptr;
  Gump* backButton = nullptr;

 protected:
  void onDestroy() override;

 private:
  // Sliders tell the screen through this with their id as the code.
  struct SliderLink : GumpListener {
    ProfessionGump* screen = nullptr;
    void notify(int32_t id) override { screen->onSliderMoved(id); }
  };
  SliderLink m_sliderLink;
  void destroyButtons();
  void addButton(Profession* profession);
  void showStatControls(bool shown);
  void mirrorSliders();
  SliderGump* sliderById(int id);
};
