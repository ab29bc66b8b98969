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

// The rows of a frame that its writer changed, from first to last (both included); none while first
// is above last.
struct FrameRows {
  int first = 0;
  int last = -1;
  void add(int row) {
    if (first > last) {
      first = last = row;
    } else if (row < first) {
      first = row;
    } else if (row > last) {
      last = row;
    }
  }
};

// Where a frame's pixels are written between beginFrame and endFrame; pitch in pixels.
struct FrameSurface {
  uint16_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  // Set when the surface already holds the frame shown last: the writer writes only the rows that
  // differ from what they hold and adds each of them here, and a frame that changes no row is not
  // shown again. Null: every row is written.
  FrameRows* changed = nullptr;
};

// A rectangle of a frame in its pixels.
struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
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
// shown is not shown again (the window keeps its picture), and only the rows that changed go to the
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
