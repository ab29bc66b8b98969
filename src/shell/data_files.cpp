/*
 * Every function here has an empty body, so calling one changes nothing.
 */
#include "shell/data_files.h"

void BuildCacheFileName() {}
void OpenDataFiles() {}
void CloseDataFiles() {}
