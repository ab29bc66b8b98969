/*
 * Holds the path step as an empty body, so calling it changes no state.
 */
#include "windows/path_following.h"

void StepPathFollowing() {}
