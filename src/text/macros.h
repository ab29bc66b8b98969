// Keyboard macros.
#pragma once

void StepMacro();
