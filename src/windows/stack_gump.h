// The amount picker for a stack of items (built with the common controls).
#pragma once

#include "gump/slider_gump.h"
