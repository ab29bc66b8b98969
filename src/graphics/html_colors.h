// The colour values of the HTML text engine: named colours and "#rrggbb" or decimal values, as 555.
#pragma once

// The colour of the first name in the table the text begins with (letters in any case), else -1.
int ParseHtmlColorName(const char16_t* name);
// "#" and a hexadecimal 0xRRGGBB, or a decimal number that is the colour itself; -1 otherwise.
int ParseHtmlColor(const char16_t* value);
