/*
 * Plays the intro movie through a replaceable backend and then hands over to the next screen.
 * Opening, decoding and closing share one set of file-level flags, so one movie can be open at a
 * time. The gump opens the movie in its constructor and copies a picture at each draw. Its end
 * passes from done_ to closing_ in the draw, then update() destroys it, and onDestroy() closes the
 * movie and restarts the music. The intro variant draws its timed text over the frame just copied.
 */
#include "media/movie.h"

#include <cstring>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "graphics/back_buffer.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "l10n/language.h"
#include "l10n/string_file.h"
#include "login/screens.h"
#include "media/music.h"
#include "platform/movie_backend.h"

namespace {

platform::MovieBackend* g_movieBackend = nullptr;
bool g_movieSoundReady = false;
bool g_movieOpen = false;
// True while a picture is waiting to be decoded; between due frames it is false and the last
// decoded picture is copied again.
bool g_movieFrameReady = false;
bool g_movieEnded = false;
uint32_t g_movieCopyFlags = 0;

platform::MovieBackend& Backend() { return g_movieBackend ? *g_movieBackend : platform::SystemMovieBackend(); }

// The intro texts are timed by frame number plus this offset.
constexpr int kIntroTextOffset = 554;
// The first lookup therefore uses key 127 + 554 = 681.
constexpr int kIntroTextFirstFrame = 127;

}  // namespace

void SetMovieBackend(platform::MovieBackend* backend) { g_movieBackend = backend; }

void InitMovieSound() { g_movieSoundReady = true; }

int OpenMovie(const std::string& path, int, int, bool doubled) {
  if (!g_movieSoundReady || g_movieOpen) return -1;
  if (!Backend().open(path)) return -2;
  g_movieOpen = true;
  // The first picture is decoded at once, without asking the backend whether it is due.
  g_movieFrameReady = true;
  g_movieEnded = false;
  g_movieCopyFlags = platform::kMovieCopyBase | (doubled ? platform::kMovieCopyDoubled : 0) |
                     (g_greenShift == 5 && g_redShift == 11 ? platform::kMovieCopy565 : platform::kMovieCopy555);
  return 0;
}

int DecodeMovieFrame(uint16_t* destination, int pitchBytes, int rows, int x, int y) {
  if (!g_movieOpen) return 0;
  if (g_movieEnded) return 3;
  if (!g_movieFrameReady) g_movieFrameReady = Backend().frameDue();
  if (g_movieFrameReady) Backend().decodeFrame();
  // Copied on every call, even when nothing new was decoded, because drawFrame() clears the buffer
  // before each call.
  Backend().copyFrame(destination, pitchBytes, rows, x, y, g_movieCopyFlags);
  if (g_movieFrameReady) {
    Backend().nextFrame();
    g_movieFrameReady = false;
  }
  if (Backend().frameNumber() == Backend().frames() - 1) {
    g_movieEnded = true;
    return 3;
  }
  return 1;
}

int GetMovieFrameNumber() { return g_movieOpen ? Backend().frameNumber() : 0; }

void CloseMovie() {
  if (!g_movieOpen) return;
  Backend().close();
  g_movieOpen = false;
}

bool IsMoviePlaying() { return g_movieOpen; }

// A name that does not start with "intro" leaves result at -2, so the gump is done from the start
// and just leads to the next step. The 320x160 picture doubled fills 640x320 from row 54 to 374,
// above the texts at row 400.
MovieGump::MovieGump(const char* name, int nextStep, bool skippable)
    : Gump(0, 0, g_backBufferSize.width, g_backBufferSize.height), savedMusicOn_(g_musicOn), skippable_(skippable), nextStep_(nextStep), name_(name ? name : "") {
  m_typeName = "movie gump";
  AddGump(this, nullptr);
  int result = -2;
  if (name_.compare(0, 5, "intro") == 0) {
    x_ = 0, y_ = 54, width_ = 640, height_ = 320;
    InitMovieSound();
    result = OpenMovie(GetDataFilePath(("music\\" + name_).c_str()), 320, 160, true);
  }
  ReleaseKeyboardFocus();
  SetKeyboardFocus(this);
  if (result == 0) {
    playing_ = true;
    SwitchMusic(false);
  } else {
    done_ = true;
  }
}

bool MovieGump::drawFrame() {
  bringToFront(1);
  if (g_keyboardFocusGump != this) SetKeyboardFocus(this);
  if (x_ + width_ > g_backBufferSize.width || y_ + height_ > g_backBufferSize.height) done_ = true;
  if (!playing_ || done_ || g_backBuffer == nullptr) {
    closing_ = true;
    return false;
  }
  ClearFrameBuffer();
  // The final picture still counts as drawn; done_ takes effect at the next draw, which sets
  // closing_.
  if (DecodeMovieFrame(g_backBuffer, g_backBufferSize.width * 2, g_backBufferSize.height, x_, y_) == 3) done_ = true;
  return true;
}

void MovieGump::draw(const Rect&) { drawFrame(); }

void MovieGump::update() {
  if (closing_) destroy();
}

void MovieGump::onDestroy() {
  if (g_shuttingDown) return;
  // A gump that failed to open must not close a movie that another gump is playing.
  if (playing_) CloseMovie();
  SwitchMusic(savedMusicOn_);
  StopMusic();
  PlayMusic(1, true, false);
  if (g_keyboardFocusGump == this) ReleaseKeyboardFocus();
  if (nextStep_ == kMovieNextMainMenu) ShowMainMenu();
}

IntroMovieGump::IntroMovieGump(int nextStep, bool skippable) : MovieGump("intro.bik", nextStep, skippable) {
  introTexts_ = GetStringFile("intro", GetLanguageCode(), "intro");
}

void IntroMovieGump::draw(const Rect&) {
  if (!drawFrame()) return;
  const int frame = GetMovieFrameNumber();
  if (frame < kIntroTextFirstFrame || introTexts_ == nullptr || !introTexts_->isLoaded()) return;
  int32_t index = -1;
  const WideString* text = introTexts_->findInRange(frame + kIntroTextOffset, index);
  if (text == nullptr) return;
  // The font is a global setting, so it is put back for whatever draws next.
  const int previousFont = GetUnicodeFont();
  SetUnicodeFont(0);
  const Rect clip{0, 0, 640, 480};
  DrawUnicodeTextWrapped(g_backBuffer, g_backBufferSize.width - 80, g_backBufferSize.width, text->c_str(), 40, 400,
                         0xFFFF, clip, 1);
  SetUnicodeFont(previousFont);
}

void OpenIntroMovie(bool withTexts) {
  if (withTexts) {
    new IntroMovieGump(kMovieNextMainMenu, true);
  } else {
    new MovieGump("intro.bik", kMovieNextMainMenu, true);
  }
}
