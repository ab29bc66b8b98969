// Three small framed windows that ask the player something and report to the gump that owns them
// through onDialogResult: an HTML (or, in style 0, plain) message with OK and Cancel, a plain message
// with OK, and a one-line description editor with OK and Cancel.
#pragma once

#include <string>

#include "gump/framed_window.h"

class HtmlMessageBox : public FramedWindow {
 public:
  HtmlMessageBox(Gump* parent, int x, int y, int width, int height, int resultCode, const std::u16string& message,
                 int style);
  void onCommand(int code) override;
  int resultCode;

 protected:
  void onDestroy() override;
};

class MessageBoxWindow : public FramedWindow {
 public:
  MessageBoxWindow(Gump* parent, int x, int y, int width, int height, int resultCode, const std::u16string& message);
  void onCommand(int code) override;
  int resultCode;
};

// The text a DescriptionEditor hands its owner on OK, readable inside the owner's onDialogResult.
extern std::u16string g_dialogResultText;

class DescriptionEditor : public FramedWindow {
 public:
  DescriptionEditor(Gump* parent, int x, int y, int width, int height, int resultCode, const std::u16string& prompt,
                    const std::u16string& initialText);
  void onCommand(int code) override;
  int resultCode;
};
