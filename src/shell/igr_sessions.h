// Internet-game-room sessions.
#pragma once

void CreateIgrListMutex();
