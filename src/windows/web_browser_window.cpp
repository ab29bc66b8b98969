/*
 * Builds the browser window with a loading notice, which showPage replaces with each page text
 * handed to it. The frame button works the other way: onCommand sends a history entry out as a
 * chat command and changes no page itself. The position in the shared web history decides whether
 * that button works.
 */
#include "windows/web_browser_window.h"

#include "gump/button_gump.h"
#include "gump/html_text_control.h"
#include "gump/web_history.h"
#include "settings/client_core.h"
#include "text/messenger.h"

LiveRef<WebBrowserWindow> g_webBrowserWindow;

WebBrowserWindow::WebBrowserWindow(int x_, int y_, int w, int h) : FramedWindow(0) {
  m_typeName = "web browser window";
  beginWindow(x_, y_);
  bodyControl = new HtmlTextControl(this, 0, 0, 0, 1);
  titleCentred = 1;
  SetHtmlText(bodyControl, u"<TITLE>LOADING</TITLE><BODY>Loading page, please wait...</BODY>", 1);
  SetText(title, bodyControl->document()->title);
  // Only an empty history is seeded; entries already there stay when a window opens.
  if (g_webHistoryCount == 0) {
    g_webHistory[0] = kWebBrowserStartPage;
    g_webHistoryCount = 1;
    g_webHistoryPosition = 0;
  }
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(5, 5);
  g_webBrowserWindow = this;
  finishWindow(nullptr, w, h);
}

void WebBrowserWindow::showPage(const std::u16string& text) {
  if (!bodyControl || !KZ_IS_VALID(bodyControl)) return;
  SetHtmlText(bodyControl, text, 1);
  SetText(title, bodyControl->document()->title);
  resizeWindow(width, height);
}

void WebBrowserWindow::drawBody() {
  for (int kind = 3; kind <= 13; ++kind) {
    ButtonGump* button = frameButtons[kind];
    if (!button || !KZ_IS_VALID(button)) continue;
    button->disabled = kind == 5 && g_webHistoryPosition < 0 ? 1 : 0;
  }
}

void WebBrowserWindow::onCommand(int code) {
  // A negative position leaves no entry to send, the same test that disables the button in
  // drawBody.
  if (code != 5 || g_webHistoryPosition < 0) return;
  SendGMChatCommand(1, g_webHistory[g_webHistoryPosition % kWebHistoryMax]);
  if (g_webHistoryPosition == g_webHistoryCount - 1) {
    --g_webHistoryPosition;
  } else {
    ++g_webHistoryPosition;
  }
}

void WebBrowserWindow::onDestroy() {
  // Another window may have taken the reference since, and then it must stay.
  if (g_webBrowserWindow == this) g_webBrowserWindow = nullptr;
  if (g_inWorld) SendGMChatCommandAscii(0, "leaving");
}
