// Graphic effects the server asks for: projectiles flying from a source to a location or homing in
// on a mobile, pictures that stay at a location or cling to a mobile, and lightning. Each is a
// missile gump of the top-level list that draws nothing itself and steps once per gump update; its
// picture is drawn in the world's order by its world object, or over the mobile it clings to.
// Mobiles are held by serial and looked up at each use: an effect whose mobile goes ends.
#pragma once

#include <cstdint>

#include "gump/gump.h"
#include "world/effect_pictures.h"

class EffectSequence;

// The fields of one effect, in the server's order; locations are x | y << 16.
struct EffectFields {
  int type = 0;  // 0 moving, 1 lightning, 2 fixed at a location, 3 fixed on an object
  // Serials of the source and target mobiles (0 when they are not mobiles: the locations count).
  uint32_t source = 0;
  uint32_t target = 0;
  uint16_t graphic = 0;
  uint32_t sourceLocation = 0;
  int sourceZ = 0;
  uint32_t targetLocation = 0;
  int targetZ = 0;
  uint8_t speed = 0, duration = 0, third = 0, fourth = 0, fixedDirection = 0, explode = 0;
  uint32_t hue = 0, renderMode = 0;
};

class MissileGump : public Gump {
 public:
  // The forms; each takes hue and render mode last (0 for the plain effect of message 0x70).
  static MissileGump* movingBetweenLocations(uint32_t source, int sourceZ, uint32_t target, int targetZ,
                                             uint16_t graphic, int speed, bool fixedDirection, bool explode,
                                             uint32_t hue = 0, uint32_t renderMode = 0);
  static MissileGump* movingToMobile(uint32_t sourceLocation, int sourceZ, uint32_t sourceMobile,
                                     uint32_t targetMobile, uint16_t graphic, int speed, bool fixedDirection,
                                     bool explode, uint32_t hue = 0, uint32_t renderMode = 0);
  static MissileGump* movingFromMobile(uint32_t sourceMobile, uint32_t target, int targetZ, uint16_t graphic,
                                       int speed, bool fixedDirection, bool explode, uint32_t hue = 0,
                                       uint32_t renderMode = 0);
  static MissileGump* fixedAt(uint32_t location, int z, uint16_t graphic, int speed, int duration, bool bounce,
                              uint32_t hue = 0, uint32_t renderMode = 0);
  static MissileGump* attachedTo(uint32_t mobile, uint16_t graphic, int speed, int duration, bool bounce,
                                 uint32_t hue = 0, uint32_t renderMode = 0);
  static MissileGump* lightningOn(uint32_t mobile, uint32_t hue = 0, uint32_t renderMode = 0);
  static MissileGump* lightningAt(uint32_t location, int z);

  void saveUnder(const Rect&) override {}
  void draw(const Rect&) override {}
  bool hitTest(int, int) override { return false; }
  void update() override;
  // It flies at every step.
  uint32_t msUntilUpdateDue(uint32_t) const override { return 0; }
  bool isDisposable() const override { return false; }
  bool isMissileGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // in the world
  // The view scrolled by (dx, dy): anchor, target anchor and exact position follow.
  void moveBy(int dx, int dy);

  const EffectPicture& picture() const { return m_picture; }
  EffectSequence* sequence = nullptr;

 private:
  enum class Form { Moving, Homing, Fixed, Attached };
  MissileGump();
  ~MissileGump() override = default;
  void onDestroy() override;
  // A new effect of this form in this hue and render mode.
  static MissileGump* create(Form form, uint32_t hue, uint32_t renderMode);
  // A new effect that stays where it is put: its frames at the speed's pace, for `duration` ticks.
  static MissileGump* standing(Form form, uint16_t graphic, int speed, int duration, bool bounce, uint32_t hue,
                               uint32_t renderMode);
  void setRange(uint16_t graphic, bool fixedDirection);
  void startAt(int anchorX, int anchorY);
  // A moving effect to a location from a source anchor (ax, ay) and the source's world position.
  static MissileGump* movingToLocation(int ax, int ay, uint32_t source, int sourceZ, uint32_t target, int targetZ,
                                       uint16_t graphic, int speed, bool fixedDirection, bool explode, uint32_t hue,
                                       uint32_t renderMode);
  void aim(bool turnsWithPath);
  void placePresence(double x, double y, double z);
  void stepFrame();
  void explodeAt(int x, int y, int z, uint16_t graphic, int duration);
  void end() { destroy(); }

  Form m_form = Form::Fixed;
  EffectPicture m_picture;
  uint32_t m_targetMobile = 0;  // homing target or the mobile an attached effect clings to
  int m_targetX = 0, m_targetY = 0, m_targetZ = 0;
  int m_targetScreenX = 0, m_targetScreenY = 0;
  double m_stepX = 0, m_stepY = 0, m_positionX = 0, m_positionY = 0;
  uint8_t m_ticksLeft = 0, m_frameInterval = 1, m_frameTick = 0, m_stepLength = 0;
  uint16_t m_firstGraphic = 0, m_lastGraphic = 0;
  bool m_explode = false, m_turnsWithPath = false, m_bounce = false, m_reverse = false, m_animated = false;
};

// 256-step direction from the first point to the second: 0 up, 64 right, 128 down, 192 left.
int DirectionBetweenPoints(int x1, int y1, int x2, int y2);

// Creates the effect of server message 0x70 (hue and render mode 0), or records it while a
// sequence records; the message handlers pass mobile serials only (0 for anything else).
void DispatchGraphicEffect(const EffectFields& effect);
// The same for messages 0xC0 and 0xC7, with hue and render mode.
void DispatchEffect(const EffectFields& effect);
// Builds and shows the effect of the fields (the dispatchers' work once nothing records); null when
// the form needs a mobile that is not there.
MissileGump* CreateEffect(const EffectFields& effect);
// The picture of an item moved from a mobile or a location to a mobile or a location (message
// 0x23): moving at speed 5, upright, no hue and no explosion. A serial counts only when it names a
// mobile in the world (0 for a location).
MissileGump* CreateDragEffect(uint16_t graphic, uint32_t sourceMobile, uint32_t sourceLocation, int sourceZ,
                              uint32_t targetMobile, uint32_t targetLocation, int targetZ);
