// Which animation frame a mobile or a corpse shows: the body after the "body.def" and "corpse.def"
// substitutions and the expansion file choice, the action it plays (standing, walking, running, a
// server-sent action translated between body types) and where that action's frames lie in the
// animation index of the body's layout.
#pragma once

#include <cstdint>

class Mobile;

// Where a body's actions lie in the animation index: every action has five direction groups.
enum class AnimLayout { High, Low, People };

// The index of (body, action, direction group) in a layout.
int AnimIndexOf(AnimLayout layout, int body, int action, int group);
// The layout of a (substituted) body from its type and flags in the mobile type table.
AnimLayout AnimLayoutOf(int body);
// The stored direction group of a facing (0..7; facings 0, 1 and 2 are drawn mirrored).
int AnimDirectionGroup(int direction);
bool IsMirroredDirection(int direction);
// True when the tile data animation id is in the first (list A) or second (list B) weapon list.
bool IsInWeaponListA(int animation);
bool IsInWeaponListB(int animation);

// The expansion file pair (1..4 for anim2..anim5) holding the body, or 0 for "anim.mul"; converts
// the body when one does. A kind counts only when its files are present and enabled.
int ChooseAnimFile(int& body);

struct ResolvedAnimFrame {
  int body = 0;        // the body after substitution and conversion
  int animIndex = 0;   // record in the animation index
  int frame = 0;       // frame within the record
  int groupIndex = 0;  // action * 5 + direction group, without the body
  int fileKind = 0;    // 0 for "anim.mul", 1..4 for anim2..anim5
};

// The frame a mobile shows. actionFrame is -1 when no one-off action plays; currentAction is the
// mobile's action in and out. The expansion redirect is set for the next fetch.
ResolvedAnimFrame ResolveMobileAnimFrame(int body, int direction, int frameCounter, int actionFrame,
                                         uint16_t& currentAction, int actionOffset, int running,
                                         const Mobile& mobile);
// The lying frame of a corpse (bit 0x80 of the direction picks the second pose).
ResolvedAnimFrame GetCorpseAnimFrame(int body, int direction);
