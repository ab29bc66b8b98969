// The web browser window: HTML pages sent over the messenger connection, with a back button over the
// web history. At most one exists.
#pragma once

#include "base/validity.h"

#include <string>

#include "gump/framed_window.h"

// Entry 0 of the web history when the window opens with an empty history.
constexpr char16_t kWebBrowserStartPage[] = u"https://www.virelune.example/";

class WebBrowserWindow : public FramedWindow {
 public:
  WebBrowserWindow(int x, int y, int width, int height);
  void showPage(const std::u16string& text);
  void drawBody() override;
  // Refreshes itself from outside state as it draws: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  void onCommand(int code) override;

 protected:
  void onDestroy() override;
};

extern LiveRef<WebBrowserWindow> g_webBrowserWindow;
