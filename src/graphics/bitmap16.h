// An in-memory 16-bit image: width, height and the pixels row by row from the top. Gumps keep their
// drawing surfaces in these.
//
// A picture made while an AccountScope is open charges that scope's account for its pixels' memory,
// for as long as it holds it (see base/memory_account.h): a window's pictures count against what its
// windows may hold wherever they are redrawn or regrown.
//
// Each image knows when it may last have changed: any access that could write its pixels (a
// non-const data(), begin(), operator[], assign...) stamps it with a new revision, so that the gump
// layer can tell the windows whose pictures changed since the frame shown from those that did not,
// without being told by every path that draws into a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/memory_account.h"

// The revisions of pictures written since the last mark (see BitmapPixels).
struct BitmapWrites {
  // Revisions above this one were given since the last mark.
  uint64_t mark = 0;
  // The last revision given.
  uint64_t last = 0;
  // Pictures written since the mark, each counted at its first write.
  uint64_t pictures = 0;
  // Writes while this is set (the gump layer drawing the pictures from what they show) give no
  // revision: what they draw follows from state that was already looked at.
  bool quiet = false;
};
extern BitmapWrites g_bitmapWrites;
// Starts a new count of pictures written: the revisions given so far are all at or below the mark.
void MarkBitmapWrites();

class BitmapPixels {
 public:
  BitmapPixels() { touch(); }
  explicit BitmapPixels(size_t count) : m_pixels(count, 0) {
    touch();
    settle();
  }
  BitmapPixels(const BitmapPixels& other) : m_pixels(other.m_pixels) {
    touch();
    settle();
  }
  // The pixels' memory is charged to the account this picture was made with, whichever picture they
  // came from.
  BitmapPixels(BitmapPixels&& other) noexcept : m_pixels(std::move(other.m_pixels)) {
    touch();
    other.touch();
    other.settle();
    settle();
  }
  BitmapPixels& operator=(const BitmapPixels& other) {
    touch();
    m_pixels = other.m_pixels;
    settle();
    return *this;
  }
  BitmapPixels& operator=(BitmapPixels&& other) noexcept {
    touch();
    other.touch();
    m_pixels = std::move(other.m_pixels);
    other.settle();
    settle();
    return *this;
  }
  BitmapPixels& operator=(std::vector<uint16_t> pixels) {
    touch();
    m_pixels = std::move(pixels);
    settle();
    return *this;
  }
  // Reading.
  const uint16_t* data() const { return m_pixels.data(); }
  const uint16_t& operator[](size_t i) const { return m_pixels[i]; }
  std::vector<uint16_t>::const_iterator begin() const { return m_pixels.begin(); }
  std::vector<uint16_t>::const_iterator end() const { return m_pixels.end(); }
  size_t size() const { return m_pixels.size(); }
  bool empty() const { return m_pixels.empty(); }
  const std::vector<uint16_t>& values() const { return m_pixels; }
  operator const std::vector<uint16_t>&() const { return m_pixels; }

  // Writing, or able to write: each gives the picture a new revision.
  uint16_t* data() {
    touch();
    return m_pixels.data();
  }
  uint16_t& operator[](size_t i) {
    touch();
    return m_pixels[i];
  }
  std::vector<uint16_t>::iterator begin() {
    touch();
    return m_pixels.begin();
  }
  std::vector<uint16_t>::iterator end() {
    touch();
    return m_pixels.end();
  }
  void assign(size_t count, uint16_t value) {
    touch();
    m_pixels.assign(count, value);
    settle();
  }
  template <typename It>
  void assign(It first, It last) {
    touch();
    m_pixels.assign(first, last);
    settle();
  }
  void resize(size_t count, uint16_t value = 0) {
    touch();
    m_pixels.resize(count, value);
    settle();
  }
  void push_back(uint16_t value) {
    touch();
    m_pixels.push_back(value);
    if (m_pixels.capacity() * sizeof(uint16_t) != m_held.charged()) settle();
  }
  void clear() {
    touch();
    m_pixels.clear();
  }
  void shrink_to_fit() {
    m_pixels.shrink_to_fit();
    settle();
  }
  // Whoever changes the memory of the values through this settles it with the next change made here
  // (and at the latest when the picture goes).
  std::vector<uint16_t>& values() {
    touch();
    settle();
    return m_pixels;
  }

  friend bool operator==(const BitmapPixels& a, const BitmapPixels& b) { return a.m_pixels == b.m_pixels; }
  friend bool operator==(const BitmapPixels& a, const std::vector<uint16_t>& b) { return a.m_pixels == b; }

  // The last revision this picture was given; a new picture has a revision no other had.
  uint64_t revision() const { return m_revision; }

 private:
  // One new revision per picture between two marks is enough to tell it changed.
  void touch() {
    if (m_revision > g_bitmapWrites.mark || (g_bitmapWrites.quiet && m_revision != 0)) return;
    ++g_bitmapWrites.pictures;
    m_revision = ++g_bitmapWrites.last;
  }

  // The memory the pixels take, charged to the account named when the picture was made.
  void settle() { m_held.settle(m_pixels.capacity() * sizeof(uint16_t)); }

  std::vector<uint16_t> m_pixels;
  uint64_t m_revision = 0;
  MemoryCharge m_held;
};

struct Bitmap16 {
  uint16_t width = 0;
  uint16_t height = 0;
  BitmapPixels pixels;  // width * height, rows one after the other

  Bitmap16() = default;
  Bitmap16(uint16_t w, uint16_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  // Makes it w x h and cleared, keeping the memory it holds (a picture drawn again and again).
  void reset(uint16_t w, uint16_t h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h, 0);
  }
};
