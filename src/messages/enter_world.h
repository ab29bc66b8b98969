// Entering the world once the server has completed the login.
#pragma once

void EnterWorld();
