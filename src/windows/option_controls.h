// The rows of the options window: each carries one setting's value from the option tables into the
// window and back, draws itself into the window's page, answers clicks and drags, and takes the
// setting's default when asked. Nothing reaches a setting before apply().
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bitmap16.h"
#include "graphics/rect.h"

class OptionsGump;

// Labels and texts of the options page: Unicode font 0, space width 6, no shading.
constexpr uint16_t kOptionTextColour = 0x0842;

// The page's text settings (of a font) while the page draws or measures, the previous ones restored after.
class PageText {
 public:
  explicit PageText(int font = 0);
  ~PageText();
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

 private:
  int m_font, m_space;
  uint8_t m_shading;
};

class OptionControl {
 public:
  OptionControl(int tab, std::u16string label, std::u16string key, OptionsGump* owner);
  virtual ~OptionControl() = default;
  OptionControl(const OptionControl&) = delete;
  OptionControl& operator=(const OptionControl&) = delete;

  virtual int height() const = 0;
  // Draws the row with its top at y = top of the page.
  virtual void draw(Bitmap16& page, int top, const Rect& clip) = 0;
  virtual void apply() = 0;
  // A click or a drag on the row, in page coordinates; true keeps the control captured.
  virtual bool onClick(int x, int y, int top) = 0;
  virtual void resetToDefault() {}

  int tab;
  std::u16string label;
  std::u16string key;
  OptionsGump* owner;

 protected:
  // Height of the label wrapped to the width, in the page's font.
  int labelHeight(int wrapWidth) const;
  void drawLabel(Bitmap16& page, int x, int top, int wrapWidth, const Rect& clip) const;
  // Tells the owner the page must be drawn again.
  void changed() const;
  // The owner's changed flag, set by a reset that changed the value.
  void resetChanged() const;
};

class OptionCheckbox : public OptionControl {
 public:
  OptionCheckbox(int tab, std::u16string label, std::u16string key, OptionsGump* owner);
  int height() const override;
  void draw(Bitmap16& page, int top, const Rect& clip) override;
  void apply() override;
  bool onClick(int x, int y, int top) override;
  void resetToDefault() override;
  uint8_t value = 0;
};

class OptionColor : public OptionControl {
 public:
  OptionColor(int tab, std::u16string label, std::u16string key, OptionsGump* owner, bool hue);
  int height() const override;
  void draw(Bitmap16& page, int top, const Rect& clip) override;
  void apply() override;
  bool onClick(int x, int y, int top) override;
  void resetToDefault() override;
  // The swatch's 555 colour: the value itself, or colour 16 of the hue.
  uint16_t swatchColour() const;
  // The picker's answer: a hue number, -1 when cancelled.
  void takePickedHue(int pickedHue);
  int32_t value = 0;
  bool hue = false;
};

class OptionSlider : public OptionControl {
 public:
  OptionSlider(int tab, std::u16string label, std::u16string key, OptionsGump* owner, int minimum, int maximum);
  int height() const override;
  void draw(Bitmap16& page, int top, const Rect& clip) override;
  void apply() override;
  bool onClick(int x, int y, int top) override;
  void resetToDefault() override;
  // Where the knob stands (page x); at the bar's start when the range is empty.
  int knobX() const;
  int32_t value = 0, minimum = 0, maximum = 0;
};

class OptionUnifont : public OptionControl {
 public:
  OptionUnifont(int tab, std::u16string label, std::u16string key, OptionsGump* owner);
  int height() const override;
  void draw(Bitmap16& page, int top, const Rect& clip) override;
  void apply() override;
  bool onClick(int x, int y, int top) override;
  void resetToDefault() override;
  int32_t value = 0;
};

class OptionRadio : public OptionControl {
 public:
  static constexpr int kMaxChoices = 12;
  OptionRadio(int tab, std::u16string label, std::u16string key, OptionsGump* owner,
              std::vector<std::u16string> choices);
  int height() const override;
  void draw(Bitmap16& page, int top, const Rect& clip) override;
  void apply() override;
  bool onClick(int x, int y, int top) override;
  void resetToDefault() override;
  std::u16string value;
  std::vector<std::u16string> choices;
};

class OptionDummy : public OptionControl {
 public:
  using OptionControl::OptionControl;
  int height() const override { return 0; }
  void draw(Bitmap16&, int, const Rect&) override {}
  void apply() override {}
  bool onClick(int, int, int) override { return false; }
};

// The colour control whose hue picker is open, and that picker (both null when none).
extern OptionColor* g_pendingOptionColor;
class Gump;
extern LiveRef<Gump> g_optionHuePicker;
