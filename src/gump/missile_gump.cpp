/*
 * Builds graphic effects and steps them until they end. CreateEffect picks a factory by type; the
 * factory sets the picture range, start anchor and steps, then adds the gump to the top-level
 * list. update advances position and frame, and ends the effect when it arrives, runs out of ticks
 * or loses its mobile. Flying effects keep two positions in step, one in screen pixels and one in
 * world cells on the presence. onDestroy cuts the links to presence or mobile and calls on a
 * waiting sequence.
 */
#include "gump/missile_gump.h"

#include <cmath>
#include <cstdlib>

#include "base/random.h"
#include "gump/effect_sequence.h"
#include "world/anim_data.h"
#include "world/animated_mobiles.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kMobileExplosion = 14027, kLocationExplosion = 14001;
constexpr uint16_t kLightningFirst = 20000, kLightningLast = 20009;
constexpr int kArrivalDistance = 24;

int LocationX(uint32_t location) { return static_cast<int>(location & 0xFFFF); }
int LocationY(uint32_t location) { return static_cast<int>(location >> 16); }

// The anchor of a map location: the bottom of its cell's picture, in game-window coordinates.
void LocationAnchor(int x, int y, int z, int& ax, int& ay) {
  // One cell along x moves the anchor 22 right and 22 down, one along y 22 left and 22 down.
  // g_facetWidth shifts the origin right, as x - y alone is negative wherever y is larger.
  ax = (x - y + g_facetWidth) * 22 - g_viewOffset.x;
  ay = (x + y) * 22 - z * 4 - g_viewOffset.y + 43;
}

void ObjectAnchor(const WorldObject& object, int& ax, int& ay) {
  const Rect& r = object.screenRect;
  ax = (r.left + r.right) / 2 - g_viewOffset.x;
  ay = (r.top + r.bottom) / 2 - g_viewOffset.y;
}

// Turns a step into the picture's angle, 256 to the full turn. A path to the left gives 0, one up
// 64, one to the right 128 and one down 192; the mask wraps negative results into 0..255.
uint8_t PathAngle(double stepX, double stepY) {
  return static_cast<uint8_t>((RadiansToDirection(static_cast<float>(std::atan2(stepY, stepX))) - 128) & 255);
}

}  // namespace

MissileGump::MissileGump() : Gump(0, 0, 0, 0) { m_typeName = "missile gump"; }

MissileGump* MissileGump::create(Form form, uint32_t hue, uint32_t renderMode) {
  auto* g = new MissileGump();
  g->m_form = form;
  g->m_picture.hue = hue;
  g->m_picture.renderMode = renderMode;
  return g;
}

MissileGump* MissileGump::standing(Form form, uint16_t graphic, int speed, int duration, bool bounce, uint32_t hue,
                                   uint32_t renderMode) {
  MissileGump* g = create(form, hue, renderMode);
  // An animated graphic keeps its own pace (setRange sets it).
  g->m_frameInterval = static_cast<uint8_t>(11 - speed);
  g->setRange(graphic, false);
  // update ends the effect when it finds 1 here, so a duration of 1 ends at the first update,
  // while 0 wraps around and lasts 256 updates.
  g->m_ticksLeft = static_cast<uint8_t>(duration);
  g->m_bounce = bounce;
  return g;
}

// With an animation entry the frames are offsets from graphic and m_lastGraphic holds the frame
// index; without one they are consecutive graphics and m_lastGraphic is the last of them.
// m_animated tells stepFrame which meaning applies.
void MissileGump::setRange(uint16_t graphic, bool fixedDirection) {
  m_firstGraphic = graphic;
  const AnimEntry* entry = GetAnimEntry(graphic);
  if (entry != nullptr && entry->frameCount != 0) {
    m_animated = true;
    m_frameInterval = entry->interval;
    m_lastGraphic = 0;  // the frame index
    m_picture.graphic = static_cast<uint16_t>(graphic + entry->frames[0]);
    return;
  }
  m_picture.graphic = graphic;
  // The tile's quality counts the frames: graphic 100 with quality 5 runs from 100 to 104. With a
  // fixed direction the one picture stays.
  m_lastGraphic = fixedDirection ? graphic : static_cast<uint16_t>(graphic + GetItemTileData(graphic).quality - 1);
}

// The position is kept three times: for the gump, for the picture and as doubles. update adds the
// steps to the doubles, so fractions of a pixel aren't lost between ticks.
void MissileGump::startAt(int anchorX, int anchorY) {
  x = m_picture.anchorX = anchorX;
  y = m_picture.anchorY = anchorY;
  m_positionX = anchorX;
  m_positionY = anchorY;
}

void MissileGump::placePresence(double wx, double wy, double wz) {
  // Presence and picture are tied to each other from here on. The picture is a member of this
  // gump, so onDestroy has to undo both links.
  auto* presence = new EffectWorldObject(&m_picture);
  m_picture.presence = presence;
  presence->exactX = wx;
  presence->exactY = wy;
  presence->exactZ = wz;
  presence->placeAtExactPosition();
}

// Steps toward the target anchor by the step length (homing); none at distance 0.
void MissileGump::aim(bool turnsWithPath) {
  const double dx = m_targetScreenX - m_positionX, dy = m_targetScreenY - m_positionY;
  const double d = std::sqrt(dx * dx + dy * dy);
  m_stepX = d > 0 ? m_stepLength * dx / d : 0;
  m_stepY = d > 0 ? m_stepLength * dy / d : 0;
  if (EffectWorldObject* presence = m_picture.presence) {
    // The presence covers the same share of its remaining way as the picture, so both arrive
    // together: at 160 pixels and a step of 16, a tenth of the cells left per update.
    const double scale = d > 0 ? m_stepLength / d : 0;
    presence->stepX = (m_targetX - presence->exactX) * scale;
    presence->stepY = (m_targetY - presence->exactY) * scale;
    presence->stepZ = (m_targetZ - presence->exactZ) * scale;
  }
  // Without a step, x goes in as plain 0, since atan2 answers a negative zero with half a turn.
  if (turnsWithPath) m_picture.angle = PathAngle(m_stepY == 0 && m_stepX == 0 ? 0 : m_stepX, m_stepY);
}

MissileGump* MissileGump::movingBetweenLocations(uint32_t source, int sourceZ, uint32_t target, int targetZ,
                                                 uint16_t graphic, int speed, bool fixedDirection, bool explode,
                                                 uint32_t hue, uint32_t renderMode) {
  int ax, ay;
  LocationAnchor(LocationX(source), LocationY(source), sourceZ, ax, ay);
  return movingToLocation(ax, ay, source, sourceZ, target, targetZ, graphic, speed, fixedDirection, explode, hue,
                          renderMode);
}

MissileGump* MissileGump::movingToLocation(int ax, int ay, uint32_t source, int sourceZ, uint32_t target, int targetZ,
                                           uint16_t graphic, int speed, bool fixedDirection, bool explode,
                                           uint32_t hue, uint32_t renderMode) {
  MissileGump* g = create(Form::Moving, hue, renderMode);
  g->m_explode = explode;
  g->setRange(graphic, fixedDirection);
  int tx, ty;
  LocationAnchor(LocationX(target), LocationY(target), targetZ, tx, ty);
  g->startAt(ax, ay);
  g->m_targetX = LocationX(target);
  g->m_targetY = LocationY(target);
  g->m_targetZ = targetZ;
  g->m_targetScreenX = tx;
  g->m_targetScreenY = ty;
  // The steps are counted over the distance between the two drawn anchors.
  const double dx = tx - ax, dy = ty - ay;
  // Speed 5 gives steps of at least 20 pixels, so 100 pixels make n 5. Dividing the whole way by n
  // stretches the steps a little, so that n of them end on the target.
  const int n = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / (speed * 2 + 10);
  // A path shorter than one step takes none: it ends at the first update.
  g->m_stepX = n > 0 ? dx / n : 0;
  g->m_stepY = n > 0 ? dy / n : 0;
  // With n 5 the count starts at 6: the fifth update shows the picture on the target and the sixth
  // ends it.
  g->m_ticksLeft = static_cast<uint8_t>(n + 1);
  if (!fixedDirection) {
    g->m_picture.angle = PathAngle(g->m_stepX, g->m_stepY);
    g->m_turnsWithPath = true;
  }
  g->placePresence(LocationX(source), LocationY(source), sourceZ);
  // The world steps are divided by the same n, so presence and picture stay together. This must
  // follow placePresence, which sets the exact start.
  if (n > 0) {
    EffectWorldObject* p = g->m_picture.presence;
    p->stepX = (g->m_targetX - p->exactX) / n;
    p->stepY = (g->m_targetY - p->exactY) / n;
    p->stepZ = (g->m_targetZ - p->exactZ) / n;
  }
  AddGump(g, nullptr);
  return g;
}

MissileGump* MissileGump::movingFromMobile(uint32_t sourceMobile, uint32_t target, int targetZ, uint16_t graphic,
                                           int speed, bool fixedDirection, bool explode, uint32_t hue,
                                           uint32_t renderMode) {
  Mobile* source = FindMobileBySerial(sourceMobile);
  if (source == nullptr) return nullptr;
  // The path starts at the figure's centre.
  int ax, ay;
  ObjectAnchor(*source, ax, ay);
  return movingToLocation(ax, ay, static_cast<uint16_t>(source->x) | (uint32_t{static_cast<uint16_t>(source->y)} << 16),
                          source->z, target, targetZ, graphic, speed, fixedDirection, explode, hue, renderMode);
}

MissileGump* MissileGump::movingToMobile(uint32_t sourceLocation, int sourceZ, uint32_t sourceMobile,
                                         uint32_t targetMobile, uint16_t graphic, int speed, bool fixedDirection,
                                         bool explode, uint32_t hue, uint32_t renderMode) {
  Mobile* target = FindMobileBySerial(targetMobile);
  if (target == nullptr) return nullptr;
  Mobile* source = sourceMobile != 0 ? FindMobileBySerial(sourceMobile) : nullptr;
  // A source serial that no longer names a mobile cancels the effect; only serial 0 falls back to
  // the source location.
  if (sourceMobile != 0 && source == nullptr) return nullptr;
  MissileGump* g = create(Form::Homing, hue, renderMode);
  g->m_explode = explode;
  g->setRange(graphic, fixedDirection);
  int ax, ay;
  double wx, wy, wz;
  if (source != nullptr) {
    ObjectAnchor(*source, ax, ay);
    wx = source->x, wy = source->y, wz = source->z;
  } else {
    LocationAnchor(LocationX(sourceLocation), LocationY(sourceLocation), sourceZ, ax, ay);
    wx = LocationX(sourceLocation), wy = LocationY(sourceLocation), wz = sourceZ;
  }
  g->startAt(ax, ay);
  g->m_targetMobile = targetMobile;
  g->m_targetX = target->x;
  g->m_targetY = target->y;
  g->m_targetZ = target->z;
  ObjectAnchor(*target, g->m_targetScreenX, g->m_targetScreenY);
  g->m_stepLength = static_cast<uint8_t>((speed + 3) * 2);
  g->m_turnsWithPath = !fixedDirection;
  g->placePresence(wx, wy, wz);
  // aim reads the start position, target, step length and presence, so it comes after all of them
  // are set.
  g->aim(g->m_turnsWithPath);
  AddGump(g, nullptr);
  return g;
}

MissileGump* MissileGump::fixedAt(uint32_t location, int z, uint16_t graphic, int speed, int duration, bool bounce,
                                  uint32_t hue, uint32_t renderMode) {
  MissileGump* g = standing(Form::Fixed, graphic, speed, duration, bounce, hue, renderMode);
  int ax, ay;
  LocationAnchor(LocationX(location), LocationY(location), z, ax, ay);
  g->startAt(ax, ay);
  g->placePresence(LocationX(location), LocationY(location), z);
  AddGump(g, nullptr);
  return g;
}

MissileGump* MissileGump::attachedTo(uint32_t mobileSerial, uint16_t graphic, int speed, int duration, bool bounce,
                                     uint32_t hue, uint32_t renderMode) {
  Mobile* mobile = FindMobileBySerial(mobileSerial);
  if (mobile == nullptr) return nullptr;
  MissileGump* g = standing(Form::Attached, graphic, speed, duration, bounce, hue, renderMode);
  g->m_targetMobile = mobileSerial;
  int ax, ay;
  ObjectAnchor(*mobile, ax, ay);
  g->startAt(ax, ay);
  // An attached effect has no presence: the mobile is given this gump's own picture, and onDestroy
  // has to detach it before the gump goes.
  ChangeOutOfCell(mobile, [&] { AttachEffectPicture(*mobile, &g->m_picture); });
  AddGump(g, nullptr);
  return g;
}

// Stands a bolt at a location with a random picture from 20000 to 20009 at each update; the sixth
// update ends it. The range is set directly because randomFrame makes stepFrame pick from it
// instead of counting through it.
MissileGump* MissileGump::lightningAt(uint32_t location, int z) {
  auto* g = new MissileGump();
  g->m_form = Form::Fixed;
  g->m_picture.randomFrame = true;
  g->m_firstGraphic = kLightningFirst;
  g->m_lastGraphic = kLightningLast;
  g->m_picture.graphic = static_cast<uint16_t>(kLightningFirst + RandomBelow(10));
  g->m_ticksLeft = 6;
  g->m_frameInterval = 1;
  const int lx = LocationX(location), ly = LocationY(location);
  // The same projection as LocationAnchor without its 43 pixels, which puts the anchor at the top
  // of the cell's picture.
  g->startAt((lx - ly + g_facetWidth) * 22 - g_viewOffset.x, (lx + ly) * 22 - z * 4 - g_viewOffset.y);
  g->placePresence(lx, ly, z);
  AddGump(g, nullptr);
  return g;
}

MissileGump* MissileGump::lightningOn(uint32_t mobileSerial, uint32_t hue, uint32_t renderMode) {
  Mobile* mobile = FindMobileBySerial(mobileSerial);
  if (mobile == nullptr) return nullptr;
  MissileGump* g = lightningAt(static_cast<uint16_t>(mobile->x) | (uint32_t{static_cast<uint16_t>(mobile->y)} << 16),
                               mobile->z);
  g->m_picture.hue = hue;
  g->m_picture.renderMode = renderMode;
  return g;
}

// The explosion is a separate fixed gump, so it outlives this effect, which ends right after the
// call. Speed 10 changes its frame at every update.
void MissileGump::explodeAt(int ex, int ey, int ez, uint16_t graphic, int duration) {
  fixedAt(static_cast<uint16_t>(ex) | (uint32_t{static_cast<uint16_t>(ey)} << 16), ez, graphic, 10, duration, false,
          m_picture.hue, m_picture.renderMode);
}

void MissileGump::stepFrame() {
  if (++m_frameTick < m_frameInterval) return;
  m_frameTick = 0;
  if (m_animated) {
    const AnimEntry* entry = GetAnimEntry(m_firstGraphic);
    if (entry == nullptr) return;
    // The index wraps where the offsets end, whatever count the file gives.
    const int count = std::min<int>(entry->frameCount, kAnimFrameSlots);
    m_lastGraphic = static_cast<uint16_t>(count > 0 ? (m_lastGraphic + 1) % count : 0);
    m_picture.graphic = static_cast<uint16_t>(m_firstGraphic + entry->frames[m_lastGraphic]);
    m_frameInterval = entry->interval;
  } else if (m_picture.randomFrame) {
    m_picture.graphic = static_cast<uint16_t>(m_firstGraphic + RandomBelow(m_lastGraphic - m_firstGraphic + 1));
  } else if (!m_reverse) {
    if (m_picture.graphic + 1 > m_lastGraphic) {
      if (m_bounce) {
        // Steps back past the end picture, so it isn't shown twice: a run from 100 to 104 goes on
        // with 103.
        m_picture.graphic = static_cast<uint16_t>(m_lastGraphic - 1);
        m_reverse = true;
      } else {
        m_picture.graphic = m_firstGraphic;
      }
    } else {
      ++m_picture.graphic;
    }
  } else {
    if (m_picture.graphic - 1 < m_firstGraphic) {
      if (m_bounce) {
        m_picture.graphic = static_cast<uint16_t>(m_firstGraphic + 1);
        m_reverse = false;
      } else {
        m_picture.graphic = m_lastGraphic;
      }
    } else {
      --m_picture.graphic;
    }
  }
}

void MissileGump::update() {
  // A flying or fixed effect has nothing to be drawn by once its presence is gone; an attached one
  // never has a presence.
  if (m_picture.presence == nullptr && m_form != Form::Attached) return end();
  if (m_form == Form::Homing) {
    Mobile* target = FindMobileBySerial(m_targetMobile);
    if (target == nullptr) return end();
    // The step is worked out again only when the target has moved; until then the straight path
    // stands.
    if (target->x != m_targetX || target->y != m_targetY || target->z != m_targetZ) {
      m_targetX = target->x;
      m_targetY = target->y;
      m_targetZ = target->z;
      ObjectAnchor(*target, m_targetScreenX, m_targetScreenY);
      aim(m_turnsWithPath);
    }
    // Tested before the step, against a square of 24 pixels to each side rather than the true
    // distance. A step of 16 pixels seldom lands on the anchor itself, and the margin still counts
    // it as an arrival.
    if (std::abs(m_targetScreenX - x) <= kArrivalDistance && std::abs(m_targetScreenY - y) <= kArrivalDistance) {
      if (m_explode) explodeAt(m_targetX, m_targetY, m_targetZ + 1, kMobileExplosion, 9);
      return end();
    }
    m_positionX += m_stepX;
    m_positionY += m_stepY;
  } else if (m_form == Form::Moving) {
    m_positionX += m_stepX;
    m_positionY += m_stepY;
    if (m_ticksLeft-- == 1) {
      if (m_explode) explodeAt(m_targetX, m_targetY, m_targetZ, kLocationExplosion, 13);
      return end();
    }
  }
  x = m_picture.anchorX = static_cast<int>(m_positionX);
  y = m_picture.anchorY = static_cast<int>(m_positionY);

  const uint16_t before = m_picture.graphic;
  stepFrame();
  if (m_form == Form::Fixed || m_form == Form::Attached) {
    if (m_ticksLeft-- == 1) return end();
    if (m_form == Form::Attached) {
      Mobile* mobile = FindMobileBySerial(m_targetMobile);
      if (mobile == nullptr) return end();
      if (m_picture.graphic != before) ChangeOutOfCell(mobile, [] {});
      return;
    }
    if (m_picture.graphic == before) return;
  }
  EffectWorldObject* presence = m_picture.presence;
  if (presence == nullptr) return;
  if (m_form != Form::Fixed) {
    presence->exactX += presence->stepX;
    presence->exactY += presence->stepY;
    presence->exactZ += presence->stepZ;
  }
  presence->placeAtExactPosition();
}

// The steps stay as they are, since position and target shift by the same amount. The presence
// isn't touched: it lives in world cells, which scrolling doesn't change.
void MissileGump::moveBy(int dx, int dy) {
  x += dx;
  y += dy;
  m_picture.anchorX += dx;
  m_picture.anchorY += dy;
  m_targetScreenX += dx;
  m_targetScreenY += dy;
  m_positionX += dx;
  m_positionY += dy;
}

void MissileGump::onDestroy() {
  if (EffectWorldObject* presence = m_picture.presence) {
    // Both links are cut before the release, so neither side can reach the other through a stale
    // pointer.
    m_picture.presence = nullptr;
    presence->owner = nullptr;
    presence->release();
  }
  if (m_form == Form::Attached) {
    if (Mobile* mobile = FindMobileBySerial(m_targetMobile)) {
      ChangeOutOfCell(mobile, [&] { DetachEffectPicture(*mobile, &m_picture); });
    }
  }
  if (EffectSequence* waiting = sequence) {
    // The pointer is cleared before next runs, so this effect can pass the turn on only once.
    sequence = nullptr;
    waiting->next();
  }
}

// The added 64 moves zero from right to up. Up and to the left the angle is about -96, which gives
// -32 and wraps to 224.
int DirectionBetweenPoints(int x1, int y1, int x2, int y2) {
  int direction = static_cast<int>(RadiansToDirection(static_cast<float>(std::atan2(y2 - y1, x2 - x1)))) + 64;
  if (direction < 0) direction += 256;
  return direction;
}

MissileGump* CreateEffect(const EffectFields& e) {
  // A serial the effect names must still be a mobile in the world (the handlers pass 0 otherwise).
  if ((e.source != 0 && FindMobileBySerial(e.source) == nullptr) || (e.target != 0 && FindMobileBySerial(e.target) == nullptr)) {
    return nullptr;
  }
  switch (e.type) {
    case 0:
      // The target decides first: with a target mobile the effect homes in, whether the source is
      // a mobile or a place.
      if (e.target != 0) {
        return MissileGump::movingToMobile(e.sourceLocation, e.sourceZ, e.source, e.target, e.graphic, e.speed,
                                           e.fixedDirection != 0, e.explode != 0, e.hue, e.renderMode);
      }
      if (e.source != 0) {
        return MissileGump::movingFromMobile(e.source, e.targetLocation, e.targetZ, e.graphic, e.speed,
                                             e.fixedDirection != 0, e.explode != 0, e.hue, e.renderMode);
      }
      return MissileGump::movingBetweenLocations(e.sourceLocation, e.sourceZ, e.targetLocation, e.targetZ, e.graphic,
                                                 e.speed, e.fixedDirection != 0, e.explode != 0, e.hue, e.renderMode);
    case 1: return MissileGump::lightningOn(e.source, e.hue, e.renderMode);
    case 2:
      return MissileGump::fixedAt(e.sourceLocation, e.sourceZ, e.graphic, e.speed, e.duration, e.fourth != 0, e.hue,
                                  e.renderMode);
    case 3:
      return MissileGump::attachedTo(e.source, e.graphic, e.speed, e.duration, e.fourth != 0, e.hue, e.renderMode);
    default: return nullptr;
  }
}

MissileGump* CreateDragEffect(uint16_t graphic, uint32_t sourceMobile, uint32_t sourceLocation, int sourceZ,
                              uint32_t targetMobile, uint32_t targetLocation, int targetZ) {
  EffectFields e;
  e.type = 0;
  e.graphic = graphic;
  // CreateEffect refuses a serial that isn't found, so an unknown one is turned into 0 here and
  // the location takes its place.
  e.source = sourceMobile != 0 && FindMobileBySerial(sourceMobile) != nullptr ? sourceMobile : 0;
  e.target = targetMobile != 0 && FindMobileBySerial(targetMobile) != nullptr ? targetMobile : 0;
  e.sourceLocation = sourceLocation;
  e.sourceZ = sourceZ;
  e.targetLocation = targetLocation;
  e.targetZ = targetZ;
  // Makes steps of about 20 pixels toward a location, or of 16 toward a mobile.
  e.speed = 5;
  e.fixedDirection = 1;
  e.explode = 0;
  return CreateEffect(e);
}

void DispatchGraphicEffect(const EffectFields& effect) {
  EffectFields plain = effect;
  plain.hue = plain.renderMode = 0;
  DispatchEffect(plain);
}

void DispatchEffect(const EffectFields& effect) {
  // While a sequence records, the fields go to it instead and no effect is created here.
  if (g_isSequencing && g_recordingSequence != nullptr) {
    g_recordingSequence->appendEffect(effect);
    return;
  }
  CreateEffect(effect);
}
