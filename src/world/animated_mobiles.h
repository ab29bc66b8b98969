// Mobiles playing an action (a server-sent animation, an idle action, a death): the list the
// animation ticker walks once per presented frame, advancing each mobile's action frame by its delay,
// repeats and direction, and ending the action when its frames are done.
#pragma once

#include <cstdint>

class Mobile;

// Lists a mobile that starts an action (once).
void AddAnimatedMobile(Mobile* mobile);
// Ends the mobile's action and unlists it. A mobile whose death action this ends (not the player) is
// released unless keepMobile is set; returns 1 when the death was finished that way, else 0.
int RemoveAnimatedObject(Mobile* mobile, int keepMobile);
// Unlists a mobile that is being destroyed; an effect sequence waiting for its action moves on at
// the next tick (not from inside the destructor, where the mobile is still half there).
void ForgetAnimatedMobile(Mobile* mobile);
// A sequence step takes over the mobile's action: the sequence that waited for the action before it
// moves on at the next tick, as it would have when that action ended.
void HandOnWaitingSequence(Mobile* mobile);
// The program ends: the sequences whose mobiles went are freed by their owner, not moved on.
void ForgetOrphanedSequences();
// One step of a mobile's action: the next frame, the next repeat, the turn back, or the end.
void StepMobileAnimation(Mobile* mobile);
// The per-frame tick over every listed mobile, after the sequences whose mobiles went moved on.
void TickAnimations();
int AnimatedMobileCount();

// An angle in radians as one of the 256 steps of a full turn (pi gives 128), for turned effect art.
int64_t RadiansToDirection(float radians);
