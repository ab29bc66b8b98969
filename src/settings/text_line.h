// Line-by-line reading of the client's text files (settings, credits, macros).
#pragma once

#include <cstdio>

// The next line without its end, at most 254 characters (the rest of a longer line is consumed), in
// a static buffer reused by every call; empty at the end of the file. A CR LF or LF CR pair ends one
// line; two equal line-end characters end two.
const char* ReadTextLine(FILE* stream);
