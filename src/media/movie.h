// Movies: the start-up intro played full-window by a movie gump, one frame per redraw at twice the
// movie's size; when it ends, is skipped or cannot open, the gump closes and the next screen opens.
// The intro gump also shows timed texts from the "intro" string file under the picture.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class StringFile;
namespace platform {
class MovieBackend;
}

// The library movies play through (null: the platform's).
void SetMovieBackend(platform::MovieBackend* backend);

void InitMovieSound();
// 0 open; -1 no sound system or a movie already open; -2 the file gives no movie.
int OpenMovie(const std::string& path, int frameWidth, int frameHeight, bool doubled);
// 0 no movie open, 1 a frame was copied, 3 the movie has ended.
int DecodeMovieFrame(uint16_t* destination, int pitchBytes, int rows, int x, int y);
int GetMovieFrameNumber();
void CloseMovie();
bool IsMoviePlaying();

// What follows a movie.
constexpr int kMovieNextMainMenu = 3;

class MovieGump : public Gump {
 public:
  MovieGump(const char* name, int nextStep, bool skippable);
  void draw(const Rect& clip) override;
  // Shows the movie's current frame: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  bool hitTest(int, int) override { return true; }
  void onMouseDown(int, int) override { skip(); }
  void onRightMouseDown(int, int) override { skip(); }
  void onKey(int) override { skip(); }
  // The gump closes outside the layer pass that found it done.
  void update() override;
  // A movie draws at every step.
  uint32_t msUntilUpdateDue(uint32_t) const override { return 0; }
  bool done() const { return done_; }
  bool playing() const { return playing_; }

 protected:
  void onDestroy() override;
  // Draws the frame; false once the movie is over.
  bool drawFrame();

 private:
  void skip() {
    if (skippable_) done_ = true;
  }
  bool playing_ = false;
  bool done_ = false;
  bool closing_ = false;
  bool savedMusicOn_ = false;
  bool skippable_ = false;
  int nextStep_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::string name_;
};

class IntroMovieGump : public MovieGump {
 public:
  IntroMovieGump(int nextStep, bool skippable);
  void draw(const Rect& clip) override;

 private:
  StringFile* introTexts_ = nullptr;
};

// The intro as the start sequence opens it (skippable, the main menu after).
void OpenIntroMovie(bool withTexts);
