// Choosing a hue from the hue table: the hue control (a grid of swatches built from a fixed list or
// rule chosen by its kind, used by the creation screens) and the hue picker window (200 swatches of
// groups of five hues, a shade slider with two arrows, a preview of an item graphic and OK), opened
// by the server (answered with client message 0x95) and by the options window. Values are hue entry
// indexes inside the control, hue numbers in the picker; every value drawn or sent stays in the table.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class ThumbGump;
class ButtonGump;

// Copies the gump's bitmap to the back buffer (colour 0 transparent), then its children back to front.
void DrawBitmapGump(Gump* gump, const Rect& clip);

class HueControlGump : public Gump {
 public:
  HueControlGump(int x, int y, int width, int height, int kind, Gump* listener, int backgroundArt, int randomStart);
  void renderSwatches();
  void draw(const Rect& clip) override { DrawBitmapGump(this, clip); }
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  bool isHueGump() const override { return true; }

  int32_t marginX = 0, marginY = 0;
  int32_t usedWidth = 0, usedHeight = 0;
  int32_t selectedRow = 0, selectedColumn = 0;
  uint16_t selectedHue = 0;
  int32_t rows = 0, columns = 0;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t minHue = 0, maxHue = 0;
  int32_t kind = 0;
  Gump* listener = nullptr;
  int32_t backgroundArt = 0;
  int32_t grid[100][100] = {};

 private:
  // False (nothing picked) for a grid whose cells have no size.
  bool pick(int x, int y);
  void tellListener();
};

extern int32_t g_huePickerCancelled;
extern int32_t g_huePickerPicking;

class HuePickerGump : public Gump {
 public:
  // The options window's form.
  HuePickerGump(int x, int y, int gumpArt, int textFlag, const char16_t* text, int initialHue);
  // The server's form (message 0x95).
  HuePickerGump(uint32_t serial, uint16_t requestId, uint16_t graphic);

  void renderPalette();
  void shadeDown();
  void shadeUp();

  void draw(const Rect& clip) override { DrawBitmapGump(this, clip); }
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int length, Gump* thumb) override;
  bool isHueGump() const override { return true; }

  ThumbGump* shadeThumb = nullptr;
  ButtonGump* leftArrow = nullptr;
  ButtonGump* rightArrow = nullptr;
  int32_t pressed = 0;
  int32_t itemPreview = 0;
  int32_t sendsReply = 0;
  uint8_t reportsOption = 0;
  uint32_t serial = 0;
  uint16_t requestId = 0;
  uint16_t previewGraphic = 0;
  int32_t paletteLeft = 34, paletteTop = 34, paletteRight = 193, paletteBottom = 113;
  uint16_t hue = 0;
  uint16_t shade = 0;

 protected:
  void onDestroy() override;

 private:
  void build();
  bool inPalette(int x, int y) const;
  uint16_t paletteHue(int x, int y) const;
  void placeThumb();
};

void HuePickerShadeDown(Gump& picker);
void HuePickerShadeUp(Gump& picker);
