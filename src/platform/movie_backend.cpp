/*
 * Hands out one shared backend that keeps no state: open refuses every path, no frame is ever due,
 * and copyFrame leaves the destination buffer as the caller had it.
 */
#include "platform/movie_backend.h"

namespace platform {

namespace {

class NoMovies final : public MovieBackend {
 public:
  bool open(const std::string&) override { return false; }
  int frames() const override { return 0; }
  int frameNumber() const override { return 0; }
  bool frameDue() override { return false; }
  void decodeFrame() override {}
  void copyFrame(uint16_t*, int, int, int, int, uint32_t) override {}
  void nextFrame() override {}
  void close() override {}
};

}  // namespace

MovieBackend& SystemMovieBackend() {
  static NoMovies backend;
  return backend;
}

}  // namespace platform
