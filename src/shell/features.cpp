/*
 * Answers false for every flag, and loading stores no mask.
 */
#include "shell/features.h"

void LoadFeatureMask() {}
bool HasFeature(uint32_t) { return false; }
