// The configuration file "kz.cfg".
#pragma once

void WriteConfigValue(const char* key, const char* value);
