// The game's handlers of the server's messages, put into the transport's dispatch table at start-up.
#pragma once

void RegisterMessageHandlers();
