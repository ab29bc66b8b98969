// Other mobiles' steps, actions and footsteps: each world update slides a mobile from cell to cell
// through its queued moves at its walk or run timing, lets a mobile that stands still now and then
// play an idle action, and turns a human's walk frames into footstep sounds.
#pragma once

#include <cstdint>

class Mobile;

// One world update of a mobile other than the player. False when the mobile was released (its death
// action ended because a move came in): the caller must not touch it again.
bool UpdateMobileStep(Mobile* mobile);
// Whether UpdateMobileStep may release the mobile this update.
bool MobileStepMayRelease(const Mobile* mobile);
// The small chance that a mobile standing for a while plays an idle action.
void MaybePlayIdleAction(Mobile* mobile);
// Standing bodies that animate all the same (and humans carrying a light in the left hand).
bool KeepsAnimatingWhileStanding(const Mobile* mobile);

// The walk action and frame a mobile is drawn with: the playing action and its frame while one plays
// (actionFrame not -1), else the body's walk or run action at the step counter's frame.
struct MoveAction {
  int action;
  int frame;
};
MoveAction ChooseMoveAction(int body, int stepCounter, int actionFrame, int playingAction, bool running,
                            bool mountedHuman, bool holdingLight);
// The footstep sound of an action's frame for a human, 0 for none.
int FootstepSoundFor(int action, int frame);

// Where footstep sounds go (tests record them); null plays them through the sound effects.
using FootstepSoundHook = void (*)(int sound, const Mobile* mobile);
extern FootstepSoundHook g_footstepSoundHook;
