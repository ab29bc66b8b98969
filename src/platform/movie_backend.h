// The movie library the movie screens play through: open a file with its sound on the shared device,
// the frame count and current frame, whether the next frame is due, decode it, copy the current frame
// into a 16-bit buffer (doubled in both directions when asked), advance, close.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t kMovieCopyDoubled = 0x40000000;
constexpr uint32_t kMovieCopyBase = 0x80000000;
constexpr uint32_t kMovieCopy555 = 9;
constexpr uint32_t kMovieCopy565 = 10;

class MovieBackend {
 public:
  virtual ~MovieBackend() = default;
  // False when the file gives no movie.
  virtual bool open(const std::string& path) = 0;
  virtual int frames() const = 0;
  virtual int frameNumber() const = 0;
  virtual bool frameDue() = 0;
  virtual void decodeFrame() = 0;
  virtual void copyFrame(uint16_t* destination, int pitchBytes, int rows, int x, int y, uint32_t flags) = 0;
  virtual void nextFrame() = 0;
  virtual void close() = 0;
};

// Stand-in until a movie library with its format is available: no file opens, so the screen that
// follows a movie opens at once.
MovieBackend& SystemMovieBackend();

}  // namespace platform
