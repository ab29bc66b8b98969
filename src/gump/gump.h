// The gump base: every window and control of the client is a node of one tree of gumps. This holds
// what the input routing needs of it (links, position, size, the active flag, the hit test, the mouse
// and key operations and the kind predicates) and the manager's globals and tree operations.
#pragma once

#include <cstdint>

#include "base/validity.h"

class WorldObject;

class Gump : public TaggedObject {
 public:
  Gump(int x, int y, int width, int height);
  ~Gump() override;
  Gump(const Gump&) = delete;
  Gump& operator=(const Gump&) = delete;

  // Moves the gump first among its siblings; keepFocus 0 releases a focus held outside it.
  virtual void bringToFront(int keepFocus);
  // The deepest gump under a local point (this gump when no child takes it), or null.
  virtual Gump* childAt(int localX, int localY, const Gump* excluded);
  virtual bool hitTest(int localX, int localY);
  virtual void onMouseDown(int, int) {}
  virtual void onMouseUp(int, int) {}
  virtual void onRightMouseDown(int, int) {}
  virtual void onRightMouseUp(int, int) {}
  virtual void onMouseOver(int, int) {}
  virtual void onMouseLeave() {}
  virtual void onMouseDrag(int, int) {}
  virtual void onMouseTick() {}
  // Characters as typed; navigation keys as 0xE000 plus the virtual-key code.
  virtual void onKey(int) {}
  virtual void onChildChanged(Gump*) {}

  virtual bool isGenericGump() const { return false; }
  virtual bool isBarkGump() const { return false; }
  virtual bool isItemLabelGump() const { return false; }
  virtual bool isContainerGump() const { return false; }
  virtual bool isOptionsGump() const { return false; }
  virtual bool isInputControl() const { return false; }
  virtual bool isUnicodeInputControl() const { return false; }
  virtual bool isContextHelpGump() const { return false; }
  virtual bool isHouseCustomizationGump() const { return false; }

  int x;  // relative to the parent; a top-level gump's relative to the screen
  int y;
  int width;
  int height;
  bool active = true;
  bool noHit = false;
  Gump* parent = nullptr;
  Gump* next = nullptr;  // towards the back
  Gump* prev = nullptr;  // towards the front
  Gump* firstChild = nullptr;
  Gump* lastChild = nullptr;
};

extern Gump* g_gumpListHead;  // frontmost top-level gump
extern Gump* g_gumpListTail;
extern Gump* g_keyboardFocusGump;
extern Gump* g_modalGump;
extern Gump* g_hoverGump;
extern Gump* g_popupGump;
extern Gump* g_mouseCaptureGump;

// Links the gump at the front of the parent's children, or of the top-level list without a parent.
void AddGump(Gump* gump, Gump* parent);

// The deepest gump under a screen point (only the modal gump and its children while one is set).
Gump* GumpUnderPoint(int x, int y, const Gump* excluded, bool forMouse);

void GetGumpAbsolutePosition(const Gump* gump, int& x, int& y);
void ToGumpLocalPosition(const Gump* gump, int& x, int& y);

void SetKeyboardFocus(Gump* gump);
void ReleaseKeyboardFocus();

// The mouse capture: given to a gump as if it had been pressed; cleared for a gump that goes.
void SetCapturedGump(Gump* gump);
void ReleaseCapturedGump(const Gump* gump);
void ForgetHoveredGump(const Gump* gump);

// Keeps a top-level gump inside the back buffer.
void ClampGumpToScreen(Gump* gump);

// Destroys every top-level gump (start-up and shutdown of the gump system, tests).
void DestroyAllGumps();

// Longest interval between the presses of a double click (the platform's double-click time).
uint32_t GetDoubleClickTime();
