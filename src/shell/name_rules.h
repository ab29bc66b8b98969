// Name rules and word lists.
#pragma once

void LoadWordLists();
// Replaces every word of the obscenity list in the text, in place.
void FilterObsceneWordsWide(char16_t* text);
