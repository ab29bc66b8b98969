/*
 * Implements the rows of the options window: check box, colour or hue swatch, slider, font choice
 * and radio list. A row loads its setting in its constructor and then works on its own copy until
 * apply() writes that copy back. Clicks alter the copy and have the owner repaint at once, while
 * resets only raise a flag on the owner. In rows with parts below the label, height(), draw() and
 * onClick() all work from the label's wrapped height, so a change to one must be matched in the
 * others. A colour row gets its new value later, from the hue picker it opened.
 */
#include "windows/option_controls.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "gump/hue_picker.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "settings/translation_settings.h"
#include "windows/options_gump.h"

// This does not own the row it points at. ApplyPickedOptionColor compares it with the rows of the
// open window before using it, and the window's onDestroy sets it to null.
OptionColor* g_pendingOptionColor = nullptr;
LiveRef<Gump> g_optionHuePicker;

// The text settings are global state, so the old values are read in the initialiser list, before
// the body overwrites them. Objects whose lifetimes overlap must end in reverse order, as block
// scopes make them do.
PageText::PageText(int font) : m_font(GetUnicodeFont()), m_space(GetUnicodeSpaceWidth()), m_shading(GetUnicodeShading()) {
  SetUnicodeFont(font);
  SetUnicodeSpaceWidth(6);
  SetUnicodeShading(0);
}

PageText::~PageText() {
  SetUnicodeFont(m_font);
  SetUnicodeSpaceWidth(m_space);
  SetUnicodeShading(m_shading);
}

namespace {

constexpr int kLeft = 70;
constexpr int kLabelX = 96;
// Both widths end a label at x = 530: 96 + 434 for a label beside its picture, 70 + 460 for a
// label that starts at the left edge.
constexpr int kNarrowWrap = 434, kWideWrap = 460;
constexpr int kCheckClear = 210, kCheckSet = 211, kSwatchArt = 212;
constexpr int kBarStart = 213, kBarMiddle = 214, kBarEnd = 215, kKnob = 216;
constexpr int kRadioOff = 208, kRadioOn = 209;
// The font row's fixed 76 also depends on this pitch: three rows of 25 plus 1.
constexpr int kOptionRowPitch = 25;

void PutArt(Bitmap16& page, int art, int x, int y) {
  DrawGump(CopySpanTransparent, art, x, y, page.pixels.data(), page.width, page.height);
}

void DrawOptionText(Bitmap16& page, const std::u16string& text, int x, int y, const Rect& clip) {
  DrawUnicodeText(page.pixels.data(), page.width, text.c_str(), x, y, kOptionTextColour, clip);
}

WideString Wide(const std::u16string& text) { return WideString(text.c_str()); }

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) { return Wide(a).equalsNoCase(Wide(b)); }

std::u16string Widen(const char* text) {
  std::u16string out;
  // The cast keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9. A
  // null text gives an empty string.
  for (const char* p = text; p && *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// Must count the same pieces that OptionSlider::draw lays out, or the knob and the clicks no
// longer fit the drawn bar.
int BarWidth() { return GumpArtWidth(kBarStart) + 3 * GumpArtWidth(kBarMiddle) + GumpArtWidth(kBarEnd); }

// A choice's text: 6 pixels right of its radio button, and clear of the frame.
int ChoiceX() { return OptionsTextLeft(kLeft + 6 + GumpArtWidth(kRadioOff)); }

}  // namespace

OptionControl::OptionControl(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_)
    : tab(tab_), label(std::move(label_)), key(std::move(key_)), owner(owner_) {}

int OptionControl::labelHeight(int wrapWidth) const {
  // Measuring depends on the global text settings, so they must be the ones drawLabel uses;
  // otherwise the row height would not fit the drawn label.
  PageText text;
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextWrapped(label.c_str(), wrapWidth, &w, &h, &extra);
  return h;
}

// A label moved clear of the frame keeps its right end.
void OptionControl::drawLabel(Bitmap16& page, int x, int top, int wrapWidth, const Rect& clip) const {
  PageText text;
  // With x = 70 and a frame that ends at 80, a wrap width of 460 becomes 450, so the text still
  // ends at 530.
  const int left = OptionsTextLeft(x);
  DrawUnicodeTextWrapped(page.pixels.data(), wrapWidth - (left - x), page.width, label.c_str(), left, top,
                         kOptionTextColour, clip, 0);
}

void OptionControl::changed() const {
  if (owner) owner->redraw();
}

// Only raises a flag, so that resetting a whole tab repaints the page once, after the last row,
// instead of once for each changed row.
void OptionControl::resetChanged() const {
  if (owner) owner->changedFlag = true;
}

// Check box.

OptionCheckbox::OptionCheckbox(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_)
    : OptionControl(tab_, std::move(label_), std::move(key_), owner_) {
  value = GetBooleanOption(Wide(key));
}

int OptionCheckbox::height() const { return labelHeight(kNarrowWrap) + 1; }

void OptionCheckbox::draw(Bitmap16& page, int top, const Rect& clip) {
  PutArt(page, value ? kCheckSet : kCheckClear, kLeft, top);
  drawLabel(page, kLabelX, top, kNarrowWrap, clip);
}

// "TranslationServerAutomatic" also chooses the translation client's mode: automatic when set,
// manual when clear.
void OptionCheckbox::apply() {
  SetBooleanOption(Wide(key), value);
  // Runs on each apply of this row, even when its value was not touched.
  if (CompareWideNoCase(key.c_str(), u"TranslationServerAutomatic") == 0) g_translationModeChosen = true;
}

bool OptionCheckbox::onClick(int x, int y, int top) {
  // The clear picture is the hit area in both states, so ticking the box does not change where it
  // can be clicked. Returning false leaves the row uncaptured, so a drag after the click cannot
  // toggle it again.
  if (!InGumpArt(kCheckClear, kLeft, top, x, y)) return false;
  value = value ? 0 : 1;
  changed();
  return false;
}

void OptionCheckbox::resetToDefault() {
  uint8_t def = GetBooleanOptionDefault(Wide(key));
  if (def == value) return;
  value = def;
  resetChanged();
}

// Colour or hue swatch.

OptionColor::OptionColor(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_, bool hue_)
    : OptionControl(tab_, std::move(label_), std::move(key_), owner_), hue(hue_) {
  value = GetColorOption(Wide(key));
}

int OptionColor::height() const { return labelHeight(kNarrowWrap) + 1; }

uint16_t OptionColor::swatchColour() const {
  if (!hue) return static_cast<uint16_t>(value & 0x7FFF);
  const HueEntry* entry = LookupHueNumber(value);
  return entry ? entry->colors[16] : 0;
}

void OptionColor::draw(Bitmap16& page, int top, const Rect& clip) {
  PutArt(page, kSwatchArt, kLeft, top);
  int w = 0, h = 0;
  GetGumpSize(kSwatchArt, w, h);
  // Setting the lowest bit keeps the colour from being 0, the value the page is cleared to: black,
  // 0x0000, is drawn as 0x0001.
  uint16_t colour = static_cast<uint16_t>(swatchColour() | 1);
  if (g_use565) colour = Repack565(colour);
  for (int row = 0; row < h; ++row) {
    const int py = top + row;
    if (py < 0 || py >= page.height) continue;
    for (int column = 0; column < w; ++column) {
      const int px = kLeft + column;
      // The colour goes only where the swatch art has pixel 0, so the art's border stays visible.
      // The pixels are written directly, hence the bounds checks against the page.
      if (px < 0 || px >= page.width || GetGumpPixel(kSwatchArt, column, row) != 0) continue;
      page.pixels[static_cast<size_t>(py) * page.width + static_cast<size_t>(px)] = colour;
    }
  }
  drawLabel(page, kLabelX, top, kNarrowWrap, clip);
}

void OptionColor::apply() { SetColorOption(Wide(key), value); }

bool OptionColor::onClick(int x, int y, int top) {
  // Only one picker is open at a time. While it lives, a click on a swatch row goes to the picker,
  // and the row it was opened for stays the pending one.
  if (g_optionHuePicker && IsValidObject(g_optionHuePicker, __FILE__, __LINE__)) {
    ClampGumpToScreen(g_optionHuePicker);
    return false;
  }
  if (!InGumpArt(kSwatchArt, kLeft, top, x, y)) return false;
  // A hue row starts the picker at its own hue. A colour row holds a 555 colour, not a hue number,
  // so it passes a fixed one instead.
  auto* picker = new HuePickerGump(100, 100, 4011, 0, u"", hue ? value : 2);
  picker->reportsOption = 1;
  picker->itemPreview = 1;
  picker->previewGraphic = 4011;
  AddGump(picker, nullptr);
  g_optionHuePicker = picker;
  g_pendingOptionColor = this;
  picker->renderPalette();
  return false;
}

void OptionColor::takePickedHue(int pickedHue) {
  if (pickedHue < 0) return;
  int32_t next = pickedHue;
  // A colour row stores colour 16 of the picked hue instead of its number. When the hue is not
  // found the old value is kept, and the comparison below then ends the call without a repaint.
  if (!hue) {
    const HueEntry* entry = LookupHueNumber(pickedHue);
    next = entry ? entry->colors[16] : value;
  }
  if (next == value) return;
  value = next;
  changed();
}

void OptionColor::resetToDefault() {
  int32_t def = GetColorOptionDefault(Wide(key));
  if (def == value) return;
  value = def;
  resetChanged();
}

// Slider.

OptionSlider::OptionSlider(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_, int minimum_,
                           int maximum_)
    : OptionControl(tab_, std::move(label_), std::move(key_), owner_), minimum(minimum_), maximum(maximum_) {
  // The setting is taken as it is, even outside the range. Only the knob's position is clamped, so
  // apply() writes an untouched value back unchanged.
  value = GetIntOption(Wide(key));
}

// The row is as tall as the label wrapped to the narrow width, though it is drawn wrapped wider.
int OptionSlider::height() const { return labelHeight(kNarrowWrap) + 21; }

int OptionSlider::knobX() const {
  const int track = BarWidth() - GumpArtWidth(kKnob);
  // An empty range has no knob position of its own: the knob stands at the bar's start.
  if (maximum <= minimum || track <= 0) return kLeft;
  // The early return above guarantees minimum < maximum, which std::clamp and the division need.
  // With a range of 0 to 100, a track of 200 and value 25, the knob stands at 70 + 25 * 200 / 100
  // = 120.
  const int64_t clamped = std::clamp<int64_t>(value, minimum, maximum);
  return kLeft + static_cast<int>((clamped - minimum) * track / (int64_t{maximum} - minimum));
}

void OptionSlider::draw(Bitmap16& page, int top, const Rect& clip) {
  drawLabel(page, kLeft, top, kWideWrap, clip);
  const int barY = top + height() - 21;
  int x = kLeft;
  PutArt(page, kBarStart, x, barY);
  x += GumpArtWidth(kBarStart);
  for (int i = 0; i < 3; ++i, x += GumpArtWidth(kBarMiddle)) PutArt(page, kBarMiddle, x, barY);
  PutArt(page, kBarEnd, x, barY);
  x += GumpArtWidth(kBarEnd);
  {
    PageText text;
    std::u16string number = Widen(std::to_string(value).c_str());
    DrawOptionText(page, number, x + 6, barY, clip);
  }
  PutArt(page, kKnob, knobX(), barY);
}

void OptionSlider::apply() { SetIntOption(Wide(key), value); }

// Only x counts, so a press on the label sets the value too. Returning true captures the row, and
// later drags arrive here with x possibly beyond either end of the bar.
bool OptionSlider::onClick(int x, int, int) {
  const int bar = BarWidth();
  int32_t next = value;
  if (x <= kLeft) {
    next = minimum;
  } else if (x >= kLeft + bar) {
    next = maximum;
  } else if (bar > 0) {
    // Computed in 64 bits so that a wide range cannot overflow. With a bar of 250 and a range of 0
    // to 100, x = 120 gives 100 * 50 / 250 = 20. The division rounds down, so the exact maximum
    // comes from the branch above.
    next = static_cast<int32_t>(minimum + (int64_t{maximum} - minimum) * (x - kLeft) / bar);
  }
  if (next != value) {
    value = next;
    changed();
  }
  return true;
}

void OptionSlider::resetToDefault() {
  int32_t def = GetIntOptionDefault(Wide(key));
  if (def == value) return;
  value = def;
  resetChanged();
}

// Unicode font choice.

OptionUnifont::OptionUnifont(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_)
    : OptionControl(tab_, std::move(label_), std::move(key_), owner_) {
  value = GetFontOption(Wide(key));
}

int OptionUnifont::height() const { return labelHeight(kNarrowWrap) + 76; }

void OptionUnifont::draw(Bitmap16& page, int top, const Rect& clip) {
  drawLabel(page, kLeft, top, kWideWrap, clip);
  const int first = top + height() - 76;
  for (int font = 0; font < 3; ++font) {
    const int row = first + kOptionRowPitch * font;
    // A value outside 0 to 2 leaves all three buttons unlit until one is clicked or the row is
    // reset.
    PutArt(page, font == value ? kRadioOn : kRadioOff, kLeft, row);
    PageText text(font);
    DrawOptionText(page, u"This Font", ChoiceX(), row, clip);
  }
}

void OptionUnifont::apply() { SetFontOption(Wide(key), value); }

bool OptionUnifont::onClick(int, int y, int top) {
  // Adding 76 back leaves the distance below the label: 30 pixels below it gives 30 / 25 = 1, the
  // second font. The clamp sends presses on the label to the first font and drags below the row to
  // the last.
  const int row = std::clamp((y - top - height() + 76) / kOptionRowPitch, 0, 2);
  if (row != value) {
    value = row;
    changed();
  }
  return true;
}

void OptionUnifont::resetToDefault() {
  int32_t def = GetFontOptionDefault(Wide(key));
  if (def == value) return;
  value = def;
  resetChanged();
}

// Radio choices of a text option.

OptionRadio::OptionRadio(int tab_, std::u16string label_, std::u16string key_, OptionsGump* owner_,
                         std::vector<std::u16string> choices_)
    : OptionControl(tab_, std::move(label_), std::move(key_), owner_), choices(std::move(choices_)) {
  if (choices.size() > kMaxChoices) choices.resize(kMaxChoices);
  value = Widen(GetStringOption(Wide(key)));
  // Without choices there is nothing to fall back to: the value stays as the setting has it.
  if (choices.empty()) return;
  for (const std::u16string& choice : choices)
    if (SameIgnoringCase(choice, value)) return;
  // A setting that matches no choice is replaced in the row, so apply() stores the first choice
  // even if the user never clicked it.
  value = choices.front();
}

int OptionRadio::height() const {
  return labelHeight(kNarrowWrap) + kOptionRowPitch * static_cast<int>(choices.size()) + 1;
}

void OptionRadio::draw(Bitmap16& page, int top, const Rect& clip) {
  drawLabel(page, kLeft, top, kWideWrap, clip);
  const int count = static_cast<int>(choices.size());
  const int first = top + height() - kOptionRowPitch * count - 1;
  for (int i = 0; i < count; ++i) {
    const int row = first + kOptionRowPitch * i;
    PutArt(page, SameIgnoringCase(choices[static_cast<size_t>(i)], value) ? kRadioOn : kRadioOff, kLeft, row);
    PageText text;
    DrawOptionText(page, choices[static_cast<size_t>(i)], ChoiceX(), row, clip);
  }
}

void OptionRadio::apply() { SetStringOption(Wide(key), Wide(value)); }

bool OptionRadio::onClick(int, int y, int top) {
  const int count = static_cast<int>(choices.size());
  if (count == 0) return false;
  // This reduces to the distance below the label divided by 25. With a label 18 high and three
  // choices the height is 94, so y = top + 60 gives (75 + 60 - 94 + 1) / 25 = 1, the second
  // choice.
  const int row = std::clamp((kOptionRowPitch * count + y - top - height() + 1) / kOptionRowPitch, 0, count - 1);
  const std::u16string& choice = choices[static_cast<size_t>(row)];
  // Compared with case, unlike the drawing: clicking the lit button still takes over the choice's
  // own spelling when the setting's differs.
  if (choice != value) {
    value = choice;
    changed();
  }
  return true;
}

void OptionRadio::resetToDefault() {
  std::u16string def = Widen(GetStringOptionDefault(Wide(key)));
  if (def == value) return;
  value = def;
  resetChanged();
}
