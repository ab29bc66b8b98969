// The press that moves a window drawn from its own picture: a press anywhere brings it to the front
// and keeps the point, a drag while pressed moves it with the pointer, a release ends it.
#pragma once

class Gump;

struct WindowPress {
  void down(Gump& window, int x, int y);
  void up(Gump& window);
  void drag(Gump& window, int x, int y) const;
  int pressed = 0, x = 0, y = 0;
};

// Whether a point of a window drawn from its own picture hits it: inside the picture, on a pixel
// that is not see-through.
bool HitsOwnPicture(const Gump& window, int x, int y);
