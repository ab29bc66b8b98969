// The speech entry line.
#pragma once

void CreateSpeechLine();
void DestroySpeechLine();
