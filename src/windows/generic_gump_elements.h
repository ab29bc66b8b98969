// The elements of a server-described window: one record per layout command, in a tree made by the
// group commands. Each draws itself into the window's bitmap, says whether it lies under a point and
// reacts to presses, releases and the mouse entering or leaving it. The virtue picture and the HTML
// area add behaviour of their own.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/bitmap16.h"

class GenericGump;
class HtmlTextControl;

enum class ElementKind : int32_t {
  Group = 0,
  Picture = 1,
  Tile = 2,
  PieceFrame = 3,
  Text = 4,
  Button = 5,
  CheckBox = 6,
  Radio = 7,
  TextEntry = 8,
  CroppedText = 9,
  Html = 10,
  CheckerTrans = 11,
  TiledPicture = 12,
  TileButton = 13,
};

constexpr int32_t kNoTooltip = -123;
// Button flags.
constexpr int32_t kButtonReplies = 1;
constexpr int32_t kButtonSwitchesPage = 2;
// Longest text an entry holds while typed into, and sent.
constexpr size_t kEntryTextMax = 239;

struct ElementSpec {
  ElementKind kind = ElementKind::Group;
  int32_t page = 0;
  int32_t groupNumber = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t art = 0, art2 = 0;
  std::u16string text;
  int32_t flags = 0, id = 0, param = 0, hue = 0;
  int32_t tile = 0, tileHue = 0, tileX = 0, tileY = 0;
};

// Where a layout draws: the window's bitmap, whose first pixel stands for the window's point
// (left, top) (it holds the part of the window the screen can show), and a picture kept from one
// element to the next for the elements drawn apart first.
struct GumpCanvas {
  Bitmap16& bitmap;
  int left = 0, top = 0;
  Bitmap16& scratch;
};

class GenericGumpElement {
 public:
  explicit GenericGumpElement(const ElementSpec& described);
  virtual ~GenericGumpElement() = default;
  GenericGumpElement(const GenericGumpElement&) = delete;
  GenericGumpElement& operator=(const GenericGumpElement&) = delete;

  // Its own pixels (children are drawn by the window's walk).
  virtual void draw(GenericGump& gump, GumpCanvas& canvas);
  // Whether the element itself (not its children) takes a local point.
  virtual bool takesPoint(int px, int py) const;
  virtual void onEnter(GenericGump&) {}
  virtual void onLeave(GenericGump&) {}
  // Answer false to stop the window's walk.
  virtual bool press(int px, int py, GenericGump& gump);
  virtual bool release(int px, int py, GenericGump& gump);
  virtual bool isHtml() const { return false; }
  // Shows or hides the HTML control (HTML areas only).
  virtual void setControlActive(bool) {}

  // Enter and leave: the point, or (-1, -1) when the mouse is outside.
  void track(int px, int py, GenericGump& gump);
  bool contains(int px, int py) const {
    return px >= x && py >= y && int64_t{px} < int64_t{x} + width && int64_t{py} < int64_t{y} + height;
  }

  GenericGumpElement* parent = nullptr;
  int32_t page;
  int32_t groupPage;
  int32_t groupNumber;
  int32_t x, y, width, height;
  int32_t art, art2;
  GenericGumpElement* firstChild = nullptr;
  GenericGumpElement* lastChild = nullptr;
  GenericGumpElement* next = nullptr;
  GenericGumpElement* prev = nullptr;
  // Place among its siblings: orders elements in depth-first order.
  int32_t siblingIndex = 0;
  ElementKind kind;
  std::u16string text;
  int32_t flags, id, param;
  int32_t tile, tileHue, tileX, tileY;
  int32_t state = 0;
  int32_t hue;
  int32_t lastMouseX = -1, lastMouseY = -1;
  GenericGump* ownerGump = nullptr;
  int32_t highlight = 0;
  int32_t tooltipNumber = kNoTooltip;
};

// The picture of a virtue: hovered it shows the virtue's name centred on (155, 165); a double click
// sends the virtue request.
class VirtueGumpItem : public GenericGumpElement {
 public:
  explicit VirtueGumpItem(const ElementSpec& described) : GenericGumpElement(described) {}
  void onEnter(GenericGump& gump) override;
  void onLeave(GenericGump& gump) override;
  bool press(int px, int py, GenericGump& gump) override;
  bool release(int, int, GenericGump&) override { return false; }

  GenericGumpElement* label = nullptr;
  uint32_t lastClickTime = 0xFFFFFFFF;
};

// An HTML area: its text in an HTML text control, a child window of the generic window.
class HtmlGumpElement : public GenericGumpElement {
 public:
  HtmlGumpElement(const ElementSpec& described, GenericGump& gump, bool background, bool scrollBar, int colour);
  ~HtmlGumpElement() override;
  void draw(GenericGump&, GumpCanvas&) override {}
  bool takesPoint(int px, int py) const override;
  bool isHtml() const override { return true; }
  void setControlActive(bool active) override;

  HtmlTextControl* control = nullptr;

 private:
  // The text is set and drawn at the window's first layout, not while the layout text is read.
  void place();
  int m_colour = 0;
  bool m_placed = false;
};

// The number of a virtue picture's name (row, plus 8, 16 or 24 by which of its hues it wears), or -1
// for an art outside the virtue table.
int VirtueNameOffset(int32_t art, int32_t hue);
