// What the world model asks of the view, the windows and the sound above it. The shell fills these
// once at start-up (shell/engine_hooks.cpp); an empty hook does nothing.
#pragma once

#include <cstdint>
#include <string>

class Gump;
class Item;
class Mobile;
class StaticItem;
class EffectSequence;
struct LightSourceView;

struct WorldHooks {
  // Windows the world model holds (an object's drag or amount window, the bank box) close; the
  // pointer may be stale, and the hook destroys only a live window.
  void (*destroyGump)(Gump* gump) = nullptr;
  // The picture of the lifted item that follows the pointer, made from the lifted-item record.
  Gump* (*createDragGump)() = nullptr;
  // The amount chooser of a pile being lifted (null when none opens).
  Gump* (*openAmountGump)(uint32_t serial) = nullptr;
  // Whether a serial is in the player's party (its status bar outlives the mobile's leaving).
  bool (*isPartyMember)(uint32_t serial) = nullptr;
  // A container's window shows an item added to it, kept inside its item area; a spellbook's draws
  // its pages again (a stale pointer is ignored).
  void (*placeContainerItem)(Gump* window, Item* item) = nullptr;
  // A container's window moves an item about to be added into its item area (nothing is drawn).
  void (*fitContainerItem)(Gump* window, Item* item) = nullptr;
  // A container's window no longer shows an item that left it (the item still has the place it had);
  // a spellbook's draws its pages again (a stale pointer is ignored).
  void (*eraseContainerItem)(Gump* window, const Item* item) = nullptr;
  // Content windows of containers the player can no longer reach close.
  void (*closeContainerGumpsOutOfReach)() = nullptr;
  // The status windows of a mobile draw themselves again; whether one is open.
  void (*refreshStatusGumps)(uint32_t serial) = nullptr;
  bool (*hasStatusGump)(uint32_t serial) = nullptr;
  // The paperdolls of a mobile draw it again (its equipment or war mode changed).
  void (*refreshPaperdolls)(uint32_t serial) = nullptr;
  // An item came into or left a vendor's stock container (the vendor's open shop checks its bill).
  void (*vendorItemChanged)(uint32_t itemSerial, uint32_t vendorSerial) = nullptr;
  // Whether a container's window is a bulletin board's: an item added to it asks for its summary.
  bool (*isBulletinBoardWindow)(const Gump* window) = nullptr;
  // An object with a serial left the world: windows of its own (the mahjong board of a table) go.
  void (*objectLeftWorld)(uint32_t serial) = nullptr;
  // Sounds of the world: at the listener, at a map position, or a plain interface sound.
  int (*playSoundEffect)(int soundId, int pan, int attenuation, int restart, int pitch, int duplicate) = nullptr;
  int (*playSoundAt)(int soundId, int x, int y, int z, float factor, int loop, int pitch, int duplicate) = nullptr;
  void (*playSoundSimple)(int sound) = nullptr;
  // A mobile's light and, for the player, the transparency circle are drawn again where they are.
  void (*invalidateMobileLight)(const Mobile& mobile) = nullptr;
  // The box a light source lights is drawn again (it came, went or was put on).
  void (*invalidateLightBox)(const LightSourceView& source) = nullptr;
  // Whether the mouse cursor stands near the player (mouse steps walk then, else run).
  bool (*isCursorNearPlayer)() = nullptr;
  // The windows anchored to world positions and the missiles follow the view.
  void (*closeMissileGumps)() = nullptr;
  void (*moveMissileGumpsBy)(int dx, int dy) = nullptr;
  void (*reanchorWorldGumps)() = nullptr;
  // The radar renders the map again: `changed` when what it shows changed in place (statics,
  // multis, the personal light), else only when the player's cell, the light or the facet moved on.
  void (*renderRadar)(bool changed) = nullptr;
  // The weather particles follow a scroll of the view.
  void (*scrollWeatherParticles)(int dx, int dy) = nullptr;
  // Texts over an object: a new one joins its stack (replacing: the older ones not shown in a window
  // go first); all of them go when the object does; the texts kept when the object was deleted
  // return when an object of its serial is made again.
  void (*showOverheadText)(StaticItem* object, const std::string& text, uint16_t hue, uint16_t font,
                           bool replace) = nullptr;
  void (*showOverheadTextUnicode)(StaticItem* object, const std::u16string& text, uint16_t hue, uint16_t font,
                                  uint32_t style, const char* language) = nullptr;
  void (*deleteOverheadTexts)(StaticItem* object) = nullptr;
  void (*restoreOverheadTexts)(StaticItem* object) = nullptr;
  // The action an effect sequence waited for ended (or its mobile went): the sequence moves on.
  void (*effectSequenceActionEnded)(EffectSequence* sequence) = nullptr;
};

extern WorldHooks g_worldHooks;
