/*
 * Accepts a key and a value; calling it has no effect.
 */
#include "shell/config_file.h"

void WriteConfigValue(const char*, const char*) {}
