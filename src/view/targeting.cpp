/*
 * Keeps the targeting flag and the cursor kind in step: beginning shows kind 19, cancelling shows
 * 17 and drops the callback without calling it.
 */
#include "view/targeting.h"

#include "settings/client_core.h"
#include "view/cursor.h"
#include "world/multi_preview.h"

void BeginTargeting() {
  g_targeting = true;
  SetCursorKind(19);
}

void CancelTargeting() {
  g_targeting = false;
  g_targetCallback = nullptr;
  SetCursorKind(17);
  // The preview may be null; its objects are released either way.
  if (g_multiPreview) g_multiPreview->cancel();
  ReleasePreviewObjects();
}

void ShowWindowHoverCursor(bool minimized) {
  if (g_targeting && !minimized) {
    SetCursorKind(19);
  } else {
    ResetCursor(0);
  }
}
