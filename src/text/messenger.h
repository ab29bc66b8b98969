// The messenger connection.
#pragma once

void CreateMessengerSocket();
void DestroyMessengerSocket();
