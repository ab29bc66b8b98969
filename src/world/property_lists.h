// Object property lists.
#pragma once

void RequestPendingPropertyLists();
