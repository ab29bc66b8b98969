// The house customization gump: the house designer's tool window, a 640 x 172 strip listing the pieces
// of one category as thumbnails, with the category, floor, view, page, roof-height, pick and erase
// buttons and the design-wide commands. At most one is open; opening a second deletes the first, and
// its destruction closes the tool (command 12).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gump/gump.h"

class ButtonGump;
class HtmlTextControl;
class TextButtonGump;
class ToggleControl;

class HouseCustomizationGump : public Gump {
 public:
  // Page kinds.
  enum : int {
    kDesignPage = -1,
    kWallStyles = 0, kWallPieces = 1, kFloors = 2, kDoors = 3, kStairs = 4, kMiscStyles = 5, kMiscPieces = 6,
    kTeleporters = 7, kRoofPieces = 8, kRoofStyles = 9,
  };
  static constexpr int kWidth = 640, kHeight = 172;

  HouseCustomizationGump(int x, int y);
  bool isHouseCustomizationGump() const override { return true; }
  // Escape in the game: the piece is put down, the tool idles (6) and targeting stops.
  virtual void cancelTool();
  // Refills and redraws the page after the design, the floor or the counts changed.
  virtual void rebuildPage();
  // The pick tool's find: shows the piece's page and chooses it.
  virtual void selectPicked(int graphic, int category, int style, int row, bool alternate);
  // The buttons' actions (35 next page .. 63 roof lower).
  void commandHook(int action);

  void draw(const Rect& clip) override;
  // Rebuilds its page from the house designer's state: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  // The tooltip cliloc at a point of the gump, -1 for none; args gets the counters' budgets.
  int tooltipAt(int x, int y, std::u16string& args) const;

  int page() const { return m_page; }
  int pageNumber() const;
  int pageCount() const { return m_pageCount; }
  int slotGraphic(int slot) const { return m_graphics[static_cast<size_t>(slot)]; }
  bool eraseOn() const;
  ToggleControl* eraseToggle() const { return m_erase; }
  ButtonGump* captionedButton(int i) const { return m_captioned[static_cast<size_t>(i)]; }
  ButtonGump* floorButton(int set, int floor) const { return m_floorButtons[static_cast<size_t>(set)][static_cast<size_t>(floor - 1)]; }
  ButtonGump* viewButton(int floor) const { return m_viewButtons[static_cast<size_t>(floor - 1)]; }

 protected:
  void onDestroy() override;

 private:
  void fillPage();
  void redrawPixels();
  void drawThumbnails(uint16_t* pixels);
  void updateFloorButtons();
  void updateViewButtons();
  void showPage(int kind);
  void choosePiece(int slot);
  int& listPage();
  bool pageEnabled() const;
  void setErase(bool on);

  int m_page = kWallStyles;
  int m_style = -1;
  std::array<int, 16> m_graphics{};
  std::array<int, 16> m_multis{};
  std::array<int, 16> m_tooltips{};
  uint32_t m_featureMask = 0;
  bool m_hasRow = false;
  int m_pageCount = 0;
  int m_wallPage = 0, m_floorPage = 0, m_doorPage = 0, m_stairPage = 0, m_miscPage = 0, m_teleporterPage = 0,
      m_roofPage = 0;
  bool m_sixteen = true;
  bool m_dragging = false;
  int m_pressX = 0, m_pressY = 0;
  std::array<std::array<ButtonGump*, 4>, 2> m_floorButtons{};
  std::array<ButtonGump*, 4> m_viewButtons{};
  std::array<ButtonGump*, 6> m_captioned{};
  ButtonGump* m_back = nullptr;
  ButtonGump* m_previous = nullptr;
  ButtonGump* m_next = nullptr;
  ButtonGump* m_roofLower = nullptr;
  ButtonGump* m_roofHigher = nullptr;
  ToggleControl* m_erase = nullptr;
  ToggleControl* m_alternates = nullptr;
  HtmlTextControl* m_labels[2] = {nullptr, nullptr};
};

// The open customization gump, or null.
extern LiveRef<HouseCustomizationGump> g_houseCustomizationGump;
