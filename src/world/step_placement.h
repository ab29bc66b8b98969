// Where a stepping mobile is drawn: the pixel offset inside the player's step, the view offset that
// follows the player, and the draw height over stairs and during falls.
#pragma once

class Mobile;
class WorldObject;

// g_stepOffset from the frame and the frames of the current step.
void SetStepScrollOffset(int direction, int frame);
// The height at a phase (0 centre, 1 half way, 2 edge) of a step over a stair of z z0, height h and
// rotation R, in direction d.
int GetStairHeight(int z0, int height, int rotation, int direction, int phase);
// The rotation of a bridge tile's stair from its tile flags.
int GetStairRotation(unsigned tileFlags);
// The player's placement: the view offset and its draw height (the player's step placement).
void PlacePlayerForStep();
// Another mobile's draw height (its step placement).
void PlaceMobileForStep(Mobile* mobile);
