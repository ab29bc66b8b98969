// Name rules and word lists.
#pragma once

void LoadWordLists();
