// The placement preview: ghost objects of a multi that follow the cursor while it is placed.
#pragma once

class MultiPreview {
 public:
  // Set while a multi is being placed.
  bool active = false;
  virtual ~MultiPreview() = default;
  // Places the ghost objects at a map cell.
  virtual void draw(int mapX, int mapY);
};

// Exists from start-up to shutdown.
extern MultiPreview* g_multiPreview;

void CreateMultiPreview();
void DestroyMultiPreview();
// True while the preview places a multi.
bool IsMultiPreviewActive();
// Releases every ghost object; each removal lists its rectangle.
void ReleasePreviewObjects();
