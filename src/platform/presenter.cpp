#include "platform/presenter.h"

#include <SDL.h>

#include <algorithm>

#include "platform/display_connection.h"
#include "platform/window.h"
#include "platform/window_handle.h"

namespace platform {

bool CapturePresenter::beginFrame(int width, int height, PixelLayout layout, FrameSurface& out) {
  if (width <= 0 || height <= 0) return false;
  const bool holds = holdsShownFrame(width, height, layout);
  m_width = width;
  m_height = height;
  m_layout = layout;
  if (!holds) m_pixels.assign(static_cast<size_t>(width) * height, 0);
  m_changed = FrameRows{};
  out = FrameSurface{m_pixels.data(), width, width, height, holds ? &m_changed : nullptr};
  return true;
}

bool CapturePresenter::lastFrame(FrameSurface& out, PixelLayout& layout) {
  if (m_frames == 0 || m_pixels.empty()) return false;
  out = FrameSurface{m_pixels.data(), m_width, m_width, m_height};
  layout = m_layout;
  return true;
}

namespace {

class SdlPresenter;
SdlPresenter* g_liveSdlPresenter = nullptr;

Uint32 SdlFormat(PixelLayout layout) {
  return layout == PixelLayout::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
}

class SdlPresenter : public Presenter {
 public:
  SdlPresenter() {
    g_liveSdlPresenter = this;
    SetAppWindowDestroyHook(&SdlPresenter::onWindowDestroyed);
  }
  ~SdlPresenter() override {
    release();
    if (g_liveSdlPresenter == this) {
      g_liveSdlPresenter = nullptr;
      SetAppWindowDestroyHook(nullptr);
    }
  }

  // The frame shown is kept in memory as well as in the texture, so that the cursor can be composed
  // over it between frames. A new frame is written over it, each row only where it differs, so that
  // the areas it changed are known without a copy of the frame to compare.
  bool beginFrame(int width, int height, PixelLayout layout, FrameSurface& out) override {
    m_shown = false;
    if (width <= 0 || height <= 0 || !ensureRenderer() || !ensureTexture(width, height, layout)) return false;
    if (pictureLost()) {
      noteWindowShown();
      m_whole = true;
    }
    const size_t size = static_cast<size_t>(width) * height;
    if (m_frame.size() != size) m_whole = true;
    m_frame.resize(size);
    m_changed = FrameRows{};
    out = FrameSurface{m_frame.data(), width, width, height, m_whole ? nullptr : &m_changed};
    m_locked = true;
    return true;
  }

  void endFrame() override {
    if (!m_locked) return;
    m_locked = false;
    m_shown = true;
    // The window changed its size while the frame was written: what it showed went with its surface.
    if (pictureLost()) {
      noteWindowShown();
      m_whole = true;
    }
    if (m_whole) {
      SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_width * 2);
      m_whole = false;
      showWhole();
      return;
    }
    if (m_changed.first > m_changed.last) return;  // the window shows this frame already
    // Only the areas that hold the changed pixels go to the texture and the display: two small
    // changes far apart cost two small areas, not every row between them.
    SDL_Rect areas[FrameRows::kMostAreas];
    int count = 0;
    for (int i = 0; i < m_changed.areaCount; ++i) {
      const FrameRect& a = m_changed.areas[i];
      const int left = std::max(a.x, 0), top = std::max(a.y, 0);
      const int right = std::min(a.x + a.width, m_width), bottom = std::min(a.y + a.height, m_height);
      if (left < right && top < bottom) areas[count++] = SDL_Rect{left, top, right - left, bottom - top};
    }
    uploadAndShow(areas, count);
  }

  bool holdsShownFrame(int width, int height, PixelLayout layout) const override {
    if (m_whole || !m_texture || !m_window || m_window != AppSdlWindow() || width != m_width || height != m_height || layout != m_layout) return false;
    return !pictureLost() && m_frame.size() == static_cast<size_t>(width) * height;
  }

  bool lastFrame(FrameSurface& out, PixelLayout& layout) override {
    if (!m_shown || !m_texture) return false;
    out = FrameSurface{m_frame.data(), m_width, m_width, m_height};
    layout = m_layout;
    return true;
  }

  void reshowFrame(const FrameRect* rects, int count) override {
    if (!m_shown || !m_texture) return;
    // A window that changed its size since the frame (a log-out shrinks it before the next frame is
    // drawn) holds nothing of it: the frame goes whole, as much of it as the window has room for.
    if (pictureLost()) {
      noteWindowShown();
      SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_width * 2);
      showWhole();
      return;
    }
    SDL_Rect areas[kMostAreas];
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      const FrameRect& r = rects[i];
      if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > m_width || r.y + r.height > m_height) {
        continue;
      }
      const SDL_Rect area{r.x, r.y, r.width, r.height};
      if (shown == kMostAreas) {
        // More than the display is sent area by area: the frame goes whole.
        SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_width * 2);
        showWhole();
        return;
      }
      areas[shown++] = area;
    }
    uploadAndShow(areas, shown);
  }

  // A new texture stands for one the renderer may have lost (a reset device loses them all).
  void refresh() override {
    m_whole = true;
    if (!m_shown || !m_texture || m_frame.size() != static_cast<size_t>(m_width) * m_height) return;
    SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SdlFormat(m_layout), SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!m_texture) {
      m_shown = false;
      return;
    }
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_width * 2);
    m_whole = false;
    showWhole();
  }

 private:
  static constexpr int kMostAreas = FrameRows::kMostAreas;

  void showWhole() {
    SDL_RenderClear(m_renderer);
    if (m_fullScreen) {
      SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    } else {
      SDL_Rect place{0, 0, m_width, m_height};
      SDL_RenderCopy(m_renderer, m_texture, nullptr, &place);
    }
    SDL_RenderPresent(m_renderer);
  }

  // The areas of the frame go to the texture, then to the window.
  void uploadAndShow(const SDL_Rect* areas, int count) {
    if (count == 0) return;
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& a = areas[i];
      SDL_UpdateTexture(m_texture, &a, m_frame.data() + static_cast<size_t>(a.y) * m_width + a.x, m_width * 2);
    }
    showAreas(areas, count);
  }

  // In a window the frame stands pixel for pixel on the window's own surface, which keeps what was
  // drawn on it: only the changed areas are drawn and sent to the display. Scaled to a full screen,
  // the frame is drawn whole.
  void showAreas(const SDL_Rect* areas, int count) {
    if (m_fullScreen || !m_software) {
      showWhole();
      return;
    }
    for (int i = 0; i < count; ++i) SDL_RenderCopy(m_renderer, m_texture, &areas[i], &areas[i]);
    SDL_RenderFlush(m_renderer);
    // Only what lies on the window's surface goes to the display. The frame may be larger than the
    // window (shrunk since the frame was drawn), and the X display refuses an area that starts past
    // the window's surface, which SDL passes on as it is.
    int surfaceWidth = 0, surfaceHeight = 0;
    presentedSurfaceSize(surfaceWidth, surfaceHeight);
    SDL_Rect onSurface[kMostAreas];
    int kept = 0;
    for (int i = 0; i < count && kept < kMostAreas; ++i) {
      const int left = std::max(areas[i].x, 0), top = std::max(areas[i].y, 0);
      const int right = std::min(areas[i].x + areas[i].w, surfaceWidth);
      const int bottom = std::min(areas[i].y + areas[i].h, surfaceHeight);
      if (left < right && top < bottom) onSurface[kept++] = SDL_Rect{left, top, right - left, bottom - top};
    }
    if (kept == 0) return;
    if (SDL_UpdateWindowSurfaceRects(m_window, onSurface, kept) != 0) SDL_RenderPresent(m_renderer);
  }

  // The size of the surface the window's areas are sent from: the one the renderer drew on, no larger
  // than the window.
  void presentedSurfaceSize(int& width, int& height) const {
    SDL_GetWindowSize(m_window, &width, &height);
    int drawnWidth = 0, drawnHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &drawnWidth, &drawnHeight) == 0) {
      width = std::min(width, drawnWidth);
      height = std::min(height, drawnHeight);
    }
  }

  // Whether the window lost the picture it was last shown: its size changed since (the system gave it
  // a new surface), or the display refused something sent to it.
  bool pictureLost() const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    return windowWidth != m_windowWidth || windowHeight != m_windowHeight || DisplayErrorCount() != m_displayErrors;
  }
  // The window is shown whole now, at its present size.
  void noteWindowShown() {
    SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
    m_displayErrors = DisplayErrorCount();
  }

 public:
  bool setFullScreen(bool on) override {
    // The renderer comes first: making it may put a new system window behind the application
    // window, which would stand where the windowed one stood instead of covering the display.
    if (!ensureRenderer() || !SetAppWindowFullScreen(on)) return false;
    m_fullScreen = on;
    m_whole = true;
    if (m_renderer) applyScaling();
    return true;
  }

  PixelLayout fullScreenLayout() const override { return PixelLayout::Rgb565; }

 private:
  static void onWindowDestroyed() {
    if (g_liveSdlPresenter) g_liveSdlPresenter->release();
  }

  void release() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_locked = false;
    m_shown = false;
  }

  bool ensureRenderer() {
    SDL_Window* window = AppSdlWindow();
    if (window != m_window) release();
    if (!window) return false;
    if (!m_renderer) {
      // The frame is drawn on the CPU already; drawing it through a 3D device (a software one, as
      // often as not) to copy a few changed rows would redraw the whole window at each of them.
      // The window's surface is the system's own image of the window, not a texture of a 3D device.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, 0);
      if (!m_renderer) return false;
      SDL_RendererInfo info{};
      m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      m_window = window;
      m_whole = true;
      applyScaling();
    }
    return true;
  }

  // Full screen shows the whole frame scaled to the display; a window shows it pixel for pixel.
  void applyScaling() {
    if (m_fullScreen) {
      SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
    } else {
      SDL_RenderSetLogicalSize(m_renderer, 0, 0);
    }
  }

  bool ensureTexture(int width, int height, PixelLayout layout) {
    if (m_texture && width == m_width && height == m_height && layout == m_layout) return true;
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SdlFormat(layout), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture) return false;
    m_width = width;
    m_height = height;
    m_layout = layout;
    m_whole = true;
    applyScaling();
    return true;
  }

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_width = 0;
  int m_height = 0;
  PixelLayout m_layout = PixelLayout::Rgb555;
  bool m_fullScreen = false;
  bool m_software = false;
  bool m_locked = false;
  bool m_shown = false;
  // The next frame is shown whole: nothing of it may be taken as shown already.
  bool m_whole = true;
  // The window's size and the display's error count when the window was last shown whole.
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  unsigned m_displayErrors = 0;
  std::vector<uint16_t> m_frame;  // what the window shows; the frame being written between beginFrame and endFrame
  FrameRows m_changed;            // the rows the frame being written changed
};

}  // namespace

std::unique_ptr<Presenter> CreateWindowPresenter() { return std::make_unique<SdlPresenter>(); }

}  // namespace platform
