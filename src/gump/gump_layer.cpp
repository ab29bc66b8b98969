#include "gump/gump_layer.h"

#include "view/back_buffer.h"
#include "view/presentation.h"

// No gump draws yet, so the layer only presents the world view.
void RedrawGumpLayer(const Rect&, bool present) {
  if (present && !g_gumpLayerSuspended) PresentFrame();
}
