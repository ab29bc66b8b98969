/*
 * Defines LoadHues, which reads nothing and keeps no state here.
 */
#include "view/hues.h"

void LoadHues() {}
