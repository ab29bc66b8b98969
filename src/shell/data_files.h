// The game data files, memory-mapped at start-up.
#pragma once

void BuildCacheFileName();
void OpenDataFiles();
void CloseDataFiles();
