#include "text/macros.h"

void StepMacro() {}
