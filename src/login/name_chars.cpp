/*
 * Classifies name characters by ASCII code; punctuation marks also count as invalid.
 */
#include "login/name_chars.h"

bool IsInvalidNameChar(int c) { return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' '); }

bool IsNamePunctuation(int c) { return c == '\'' || c == '-' || c == '.'; }
