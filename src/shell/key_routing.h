// Keys and characters of the main window: the key messages' handling inside the window procedure.
#pragma once

#include <cstdint>

#include "platform/window.h"

intptr_t HandleKeyDownMessage(const platform::WindowMessage& message);
intptr_t HandleKeyUpMessage(const platform::WindowMessage& message);
