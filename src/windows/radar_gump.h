// The radar: an overview map of the cells around the player, one pixel per cell coloured from
// "radarcol.mul", shaded by slope and height, darkened by the light, laid turned by 45 degrees into
// the diamond of its gump art (5010 large, 5011 small). The player's cell blinks in the middle; the
// window is dragged with the mouse and a double click opens the small radar.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap16.h"
#include "gump/gump.h"

class RadarGump : public Gump {
 public:
  RadarGump(int x, int y, int art);
  bool isRadarGump() const override { return true; }

  // Renders the map when the player's cell, the global light or the facet changed since the last
  // rendering, or when a rendering was asked for with requestRender.
  void renderMap();
  // The world around changed (statics, multis, the personal light): the next renderMap renders.
  void requestRender() { m_key.force = true; }
  // Renders (as renderMap) once 500 ms have passed since the last rendering.
  void refreshIfDue();
  // Every fifth call toggles the centre pixel between white and what the map shows there.
  void blinkPlayerDot();

  void draw(const Rect& clip) override;
  // The map picture is drawn from besides the layers.
  void lookPictures(std::vector<const Bitmap16*>& out) const override;
  // The blink counts ticks; only the dot's colour shows.
  int lookSkippedFields(SkippedLookField fields[kMostSkippedLookFields]) const override {
    fields[0] = {&m_blinkCount, sizeof m_blinkCount};
    return 1;
  }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;

  // The art with the map laid into it, as drawn.
  const Bitmap16& picture() const { return m_picture; }
  int mapWidth;
  int mapHeight;
  // The colour of the art's map area: 555 grey 1, 1, 1 (repacked when the back buffer is 565).
  uint16_t markerColour;

 protected:
  void onDestroy() override;

 private:
  struct RenderKey {
    int x = 0, y = 0, light = 0, facet = 0;
    bool force = true;
  };
  void render();
  void renderLand(int left, int top);
  void renderStatics(int left, int top);
  void renderMultis(int left, int top);
  // Writes a shaded, darkened colour into the map at pixel (mx, my); false outside the map.
  bool plot(int mx, int my, uint16_t colour, int factor);
  void compose();
  uint16_t staticColour(int graphic, int hue) const;

  Bitmap16 m_picture;
  std::vector<uint16_t> m_artPixels;
  std::vector<uint8_t> m_heights;  // highest top drawn per map pixel, plus 128
  std::vector<uint16_t> m_colours;
  RenderKey m_key;
  uint32_t m_renderedAt = 0;
  int m_darkness = 0;
  uint16_t m_savedPixel = 0;
  bool m_dotWhite = false;
  int m_blinkCount = 0;
  // The mouse: the press in screen pixels and the position the drag started from.
  int m_pressScreenX = 0, m_pressScreenY = 0, m_startX = 0, m_startY = 0;
  bool m_dragging = false, m_moved = false, m_secondPress = false;
  int m_clicks = 0;
};

// The open radar, or null.
extern LiveRef<RadarGump> g_radarGump;
