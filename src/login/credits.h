// The credits screen: the lines of "credits.dat" rise over a full-screen picture one pixel per 33 ms
// step, each centred in its own font and colour, with the songs the file names; it runs its own
// message loop until the last line has left the top, a key or mouse button is pressed, or the window
// is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CreditsLine {
  std::u16string text;
  int32_t colour;
  int32_t font;
  int32_t width = 0;
  int32_t height = 0;
};

// A step timer of fixed length: positive balance is time to wait, negative time behind.
struct FixedStepTimer {
  int32_t stepMs = 33;
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t balance = 0;
  void markStart();
  void markEnd();
  void update() { balance += stepMs - static_cast<int32_t>(end - start); }
  bool isBehind() const { return balance < 0; }
  int32_t stepsBehind();
  int32_t takeWait();
};

class CreditsScreen {
 public:
  static constexpr int kMaxSongs = 32;
  // False when "credits.dat" is missing or holds no text line.
  bool run();
  bool loadCredits();
  void step();
  void draw();
  void pumpMessage();

  int32_t firstLine = 0;
  int32_t scroll = -30;
  bool finished = false;
  std::vector<CreditsLine> lines;
  // The songs, used cyclically; those past the 32nd are ignored.
  int32_t songCount = 0;
  int32_t songCursor = 0;
  int32_t songs[kMaxSongs] = {};
  FixedStepTimer timer;
};

// Sleeping between steps (tests replace it to drive the clock).
void SetCreditsSleepHook(std::function<void(uint32_t ms)> hook);
