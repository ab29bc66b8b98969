// Which characters a character name may hold; the name rules of character creation replace these.
#pragma once

bool IsInvalidNameChar(int c);
bool IsNamePunctuation(int c);
