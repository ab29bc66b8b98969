#include "text/messenger.h"

void CreateMessengerSocket() {}
void DestroyMessengerSocket() {}
