// What the world draws of a running effect: its picture (graphic, turn, hue, blend mode, anchor),
// the world object that files it in the grid so that it is drawn in the back-to-front order, and
// the pictures attached to a mobile, drawn upright over its figure. The effect that moves them
// (the missile gump) owns the picture and updates it each step.
#pragma once

#include <cstdint>

#include "graphics/rect.h"
#include "world/world_object.h"

class EffectWorldObject;
class Mobile;

struct EffectPicture {
  uint16_t graphic = 0;
  uint8_t angle = 0;  // 256-step turn; 0 upright
  bool randomFrame = false;  // a gump art picture (lightning) rather than static art
  uint32_t hue = 0;          // 0 none; h draws hue table entry h
  uint32_t renderMode = 0;   // blend mode; low four bits 0 draw plain
  int anchorX = 0, anchorY = 0;  // bottom centre of the picture, game-window coordinates
  EffectWorldObject* presence = nullptr;
  EffectPicture* nextAttached = nullptr;
};

// The effect in the world grid. Its exact position moves by its step; the position it is filed at
// is the exact one truncated toward zero.
class EffectWorldObject : public WorldObject {
 public:
  explicit EffectWorldObject(EffectPicture* owner) : owner(owner) {}
  // Leaves its cell and clears the owner's presence when that is this object.
  ~EffectWorldObject() override;
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  bool isEffect() const override { return true; }
  uint32_t getTileFlags() const override { return 4; }
  // Files the object again at its truncated exact position.
  void placeAtExactPosition();

  EffectPicture* owner;
  double exactX = 0, exactY = 0, exactZ = 0;
  double stepX = 0, stepY = 0, stepZ = 0;
};

// Draws static art graphic + 0x4000 with its top-left at the rectangle's top-left (world pixels),
// upright, hued and blended as asked; 0 when the art is missing.
int DrawArtImage(uint16_t graphic, int angle, const Rect& rect, const Rect& clip, uint32_t hue, uint32_t renderMode);

// The mobile's attached pictures, appended at the end of its list and taken out of it.
void AttachEffectPicture(Mobile& mobile, EffectPicture* picture);
void DetachEffectPicture(Mobile& mobile, EffectPicture* picture);
// Each attached picture, the size of its art centred on the figure's rectangle.
void DrawAttachedEffects(const Mobile& mobile, const Rect& clip);
// Widens and heightens a figure's rectangle about its centre until each attached picture's art fits,
// so that the pictures drawn over the figure are redrawn with it. Answers how far the top was raised.
int WidenForAttachedEffects(const Mobile& mobile, Rect& figure);
