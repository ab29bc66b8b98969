// Presentation: shows a finished 16-bit frame in the main window, windowed or full screen. The SDL
// presenter streams the frame into a texture of the frame's pixel layout (555 or 565) and lets the
// renderer show it; full screen is SDL's desktop full screen with the frame scaled to the display.
// The capture presenter keeps the last frame's pixels for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class PixelLayout { Rgb555, Rgb565 };

// A rectangle of a frame in its pixels.
struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What a frame's writer changed: the rows from first to last (both included; none while first is
// above last), and a few areas that hold every changed pixel, so that two small changes far apart
// go to the display as two small areas rather than as every row between them.
struct FrameRows {
  static constexpr int kMostAreas = 4;
  // The column that stands for the end of any row (a row added without its columns).
  static constexpr int kRowEnd = 1 << 30;

  int first = 0;
  int last = -1;
  FrameRect areas[kMostAreas];
  int areaCount = 0;

  // A whole row.
  void add(int row) { add(row, 0, kRowEnd); }
  // The columns from left up to right (right excluded) of a row.
  void add(int row, int left, int right) { add(FrameRect{left, row, right - left, 1}); }
  // Every pixel of the area.
  void add(const FrameRect& area) {
    if (area.width <= 0 || area.height <= 0) return;
    const int bottom = area.y + area.height - 1;
    if (first > last) {
      first = area.y;
      last = bottom;
    } else {
      if (area.y < first) first = area.y;
      if (bottom > last) last = bottom;
    }
    addArea(area);
  }

 private:
  static FrameRect Unite(const FrameRect& a, const FrameRect& b) {
    const int left = a.x < b.x ? a.x : b.x, top = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return FrameRect{left, top, right - left, bottom - top};
  }
  static long long Size(const FrameRect& r) { return static_cast<long long>(r.width) * r.height; }
  // Whether the two are one area: their columns overlap and their rows overlap or follow one another,
  // or their rows overlap and their columns follow one another. (Areas that touch only at a corner
  // stay apart: together they would hold pixels neither changed.)
  static bool Touch(const FrameRect& a, const FrameRect& b) {
    const bool rowsOverlap = a.y < b.y + b.height && b.y < a.y + a.height;
    const bool rowsMeet = a.y <= b.y + b.height && b.y <= a.y + a.height;
    const bool columnsOverlap = a.x < b.x + b.width && b.x < a.x + a.width;
    const bool columnsMeet = a.x <= b.x + b.width && b.x <= a.x + a.width;
    return (rowsMeet && columnsOverlap) || (rowsOverlap && columnsMeet);
  }
  void addArea(const FrameRect& run) {
    for (int i = 0; i < areaCount; ++i) {
      if (Touch(areas[i], run)) {
        areas[i] = Unite(areas[i], run);
        return;
      }
    }
    if (areaCount < kMostAreas) {
      areas[areaCount++] = run;
      return;
    }
    // No room for one more: the run joins the area it grows least.
    int best = 0;
    long long growth = -1;
    for (int i = 0; i < areaCount; ++i) {
      const long long g = Size(Unite(areas[i], run)) - Size(areas[i]);
      if (growth < 0 || g < growth) {
        best = i;
        growth = g;
      }
    }
    areas[best] = Unite(areas[best], run);
  }
};

// Where a frame's pixels are written between beginFrame and endFrame; pitch in pixels.
struct FrameSurface {
  uint16_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  // Set when the surface already holds the frame shown last: the writer writes only the rows that
  // differ from what they hold and adds here each of them with the columns it changed, and a frame
  // that changes no row is not shown again. Null: every row is written.
  FrameRows* changed = nullptr;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Opens a width x height frame in the layout; false skips this frame (nothing to show on).
  virtual bool beginFrame(int width, int height, PixelLayout layout, FrameSurface& out) = 0;
  // Shows the frame opened by beginFrame.
  virtual void endFrame() = 0;
  // Switches the window between windowed and desktop full screen; false when it cannot.
  virtual bool setFullScreen(bool on) = 0;
  // The layout full-screen frames are presented in (the display's 16-bit layout).
  virtual PixelLayout fullScreenLayout() const = 0;
  // The pixels of the frame shown last, which stay readable and writable until the next beginFrame;
  // false while none was shown (and for presenters that keep none). What is written there shows with
  // reshowFrame.
  virtual bool lastFrame(FrameSurface&, PixelLayout&) { return false; }
  // Shows the last frame again after writes inside the rectangles (the software cursor's moves
  // between frames).
  virtual void reshowFrame(const FrameRect*, int) {}
  // The window lost its picture (uncovered, restored, resized) or the renderer its texture: shows
  // the last frame again whole, at once; the next frame is shown whole when none was shown yet.
  virtual void refresh() {}
  // Whether the next frame of that size and layout would be written over the frame shown last
  // (FrameSurface::changed set), so that a writer may write only what changed; false when it must be
  // written whole.
  virtual bool holdsShownFrame(int /*width*/, int /*height*/, PixelLayout) const { return false; }
};

// The presenter of the application window (CreateAppWindow); frames are skipped while it has none.
// Its surface is the frame the window shows (see FrameSurface::changed): a frame the same as the one
// shown is not shown again (the window keeps its picture), and only the areas that changed go to the
// renderer. refresh shows the last frame again whole.
std::unique_ptr<Presenter> CreateWindowPresenter();

// Keeps the presented frame's pixels in memory: a frame of the same size and layout is written over
// the one before it, as on a window, so that a frame that writes only what changed shows the same.
class CapturePresenter : public Presenter {
 public:
  explicit CapturePresenter(PixelLayout fullScreenLayout = PixelLayout::Rgb565) : m_fullScreenLayout(fullScreenLayout) {}
  bool beginFrame(int width, int height, PixelLayout layout, FrameSurface& out) override;
  void endFrame() override { ++m_frames; }
  bool setFullScreen(bool on) override {
    if (on && !m_allowFullScreen) return false;
    m_fullScreen = on;
    return true;
  }
  PixelLayout fullScreenLayout() const override { return m_fullScreenLayout; }
  bool lastFrame(FrameSurface& out, PixelLayout& layout) override;
  void reshowFrame(const FrameRect*, int) override { ++m_reshows; }
  bool holdsShownFrame(int width, int height, PixelLayout layout) const override {
    return m_frames > 0 && width == m_width && height == m_height && layout == m_layout;
  }

  // The last frame: width * height pixels, row by row.
  const std::vector<uint16_t>& pixels() const { return m_pixels; }
  uint16_t pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  PixelLayout layout() const { return m_layout; }
  int frames() const { return m_frames; }
  // Times the last frame was shown again.
  int reshows() const { return m_reshows; }
  bool fullScreen() const { return m_fullScreen; }
  void allowFullScreen(bool allow) { m_allowFullScreen = allow; }

 private:
  std::vector<uint16_t> m_pixels;
  int m_width = 0;
  int m_height = 0;
  PixelLayout m_layout = PixelLayout::Rgb555;
  PixelLayout m_fullScreenLayout;
  int m_frames = 0;
  int m_reshows = 0;
  FrameRows m_changed;
  bool m_fullScreen = false;
  bool m_allowFullScreen = true;
};

}  // namespace platform
