// The placement preview: while the server asks where a multi or a set of objects shall go (or the
// house designer places a piece), the shape follows the cursor as ghost objects. Each frame places
// one ghost per component at the map cell under the cursor and releases them all once drawn, so no
// ghost outlives its frame and nothing outside the frame code ever meets one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct PreviewComponent {
  int16_t dx = 0, dy = 0, dz = 0;  // from the cursor's cell and the frame's base z
  uint16_t graphic = 0;
  uint16_t hue = 0;
};

class MultiPreview {
 public:
  // Builds the list from the multi's records, every record whatever its flags; offsets are taken as
  // unsigned 16-bit values (0xFFFF acts as -1). False, and the loaded list kept, without data.
  bool loadMulti(int multiId, int xOffset, int yOffset, int zOffset);
  // count entries of {graphic, hue, x, y, z}, taken relative to the references (16-bit arithmetic).
  bool loadObjectList(int count, const uint32_t (*entries)[5], int xRef, int yRef, int zRef);
  // Places the frame's ghosts around a map cell (only while a list is loaded).
  void draw(int cellX, int cellY);
  // Ends a loaded preview; nothing otherwise.
  void cancel();
  // Colours every component (the house designer's allowed / refused hue).
  void setHue(uint16_t hue);
  void clear();
  bool loaded() const { return m_components.has_value(); }
  const std::vector<PreviewComponent>* components() const { return m_components ? &*m_components : nullptr; }

  // The z of the ghost being made, read by its constructor.
  int currentZ = 0;

 private:
  std::optional<std::vector<PreviewComponent>> m_components;
};

// Exists from start-up to shutdown.
extern MultiPreview* g_multiPreview;

void CreateMultiPreview();
void DestroyMultiPreview();
// True while a preview is loaded (even an empty one).
bool IsMultiPreviewActive();
// Destroys every ghost; each leaves its rectangle and its cell neighbour's listed for redrawing.
void ReleasePreviewObjects();
