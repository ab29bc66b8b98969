#include "world/multi_preview.h"

MultiPreview* g_multiPreview = nullptr;

// No multi can be chosen for placement yet, so there are no ghost objects to place.
void MultiPreview::draw(int, int) {}

void CreateMultiPreview() {
  if (!g_multiPreview) g_multiPreview = new MultiPreview();
}

void DestroyMultiPreview() {
  delete g_multiPreview;
  g_multiPreview = nullptr;
}

bool IsMultiPreviewActive() { return g_multiPreview && g_multiPreview->active; }
void ReleasePreviewObjects() {}
