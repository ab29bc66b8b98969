// The style and font of the Unicode text drawing.
#pragma once

void PushUnicodeTextStyle(int style);
void SetUnicodeFont(int font);
// The current style and font (0 and 1 until set).
int CurrentUnicodeTextStyle();
int CurrentUnicodeFont();
