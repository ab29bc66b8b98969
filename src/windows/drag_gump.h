// The item the player carries: its picture hangs at the pointer from the lift (0x07) until a
// release over the world, a container window or a name plate turns it into a drop (0x08), or the
// drop is refused with the failure sound and the item stays at the pointer. The right button passes
// through to the world view, so walking goes on while carrying.
#pragma once

#include "gump/gump.h"

class WorldObject;

class PaperdollGump;

class DragGump : public Gump {
 public:
  // Built from the lifted-item record; centred on the pointer, on top, holding the capture.
  DragGump();
  bool isDragGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // under the pointer
  bool isDisposable() const override { return false; }
  // The item stays at the pointer after a refused drop, until a release drops it.
  bool keepsMouseUnpressed() const override { return true; }
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  // A drop onto a world object: true when handled (sent or refused with the sound), false when the
  // caller drops on the ground instead.
  bool dropOnObject(WorldObject* object);
  // The size of the item's own picture (without the pile's second copy).
  int artWidth = 0, artHeight = 0;

 protected:
  void onDestroy() override;

 private:
  void dropOnGround(int screenX, int screenY);
  // The world object a release at a world-view point lands on: the point moved from the picture's
  // centre to the middle of its lowest tile (half the picture less 22 pixels); land included.
  WorldObject* groundUnder(int viewX, int viewY) const;
  // The paperdoll under the pointer previews the carried item on its empty layer, or none does.
  void updatePaperdollPreview(Gump* under);
  // A release over a paperdoll: into a worn container, or worn on the previewing paperdoll.
  void dropOnPaperdoll(PaperdollGump& paperdoll, int localX, int localY);
  // The right button over the world view passes through to it (the pointer moved there first).
  void passRightButton(int localX, int localY, void (Gump::*button)(int, int));
  bool m_rightHeld = false;
};

// The failure sound of a refused drop.
constexpr int kDropRefusedSound = 81;
void PlayDropRefusedSound();
// Sends the drop (0x08) of the carried item and lets the picture go.
void SendCarriedItemDrop(uint16_t x, uint16_t y, uint8_t z, uint32_t container);
