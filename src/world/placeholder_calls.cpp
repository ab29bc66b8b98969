/*
 * Defines the one shared call record, whose counts start at zero.
 */
#include "world/placeholder_calls.h"

PlaceholderCalls g_placeholderCalls;
