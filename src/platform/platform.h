// The platform layer: the only code that talks to SDL or POSIX. Everything else in the client calls
// these functions, grouped by concern, so the subsystems read the same on any system underneath.
#pragma once

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/name_lookup.h"
#include "platform/named_object.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/socket.h"
#include "platform/window.h"
