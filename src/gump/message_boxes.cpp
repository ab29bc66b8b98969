/*
 * Builds three framed question windows and carries their answers to the parent gump. Each
 * constructor begins the window, sets its text, buttons and minimum size, and finishes it last
 * with the parent and the wanted size. Commands then arrive in onCommand, where 3 confirms and 4
 * cancels; a confirmation reaches the parent through onDialogResult with the window's resultCode.
 */
#include "gump/message_boxes.h"
#include "gump/gump_hooks.h"

#include "gump/html_text_control.h"

std::u16string g_dialogResultText;

namespace {

// OK of the two message boxes: a parent that answers false keeps the box.
void ConfirmToParent(FramedWindow& box, int resultCode, bool gmChatWithoutParent) {
  Gump* owner = box.parent;
  if (KZ_IS_VALID(owner)) {
    // The parent's handler may destroy the box itself, so it is checked again before being closed.
    if (owner->onDialogResult(resultCode, 0, 0) && KZ_IS_VALID(&box)) box.destroy();
    return;
  }
  // Reached only without a valid parent: result code 51 then opens the chat window if a hook is
  // set, and the box closes in either case.
  if (gmChatWithoutParent && resultCode == 51 && g_gumpHooks.openGMChatWindow) g_gumpHooks.openGMChatWindow();
  box.destroy();
}

}  // namespace

HtmlMessageBox::HtmlMessageBox(Gump* parentGump, int x_, int y_, int w, int h, int code, const std::u16string& text,
                               int style_)
    : FramedWindow(style_), resultCode(code) {
  m_typeName = "html message box";
  beginWindow(x_, y_);
  SetText(message, text);
  // Style 0 creates no HTML control and leaves the text in message alone.
  if (style != 0) {
    messageControl = new HtmlTextControl(this, 0, 0x86, 0, 1);
    messageControl->active = true;
    messageControl->dragMoves = 0;
  }
  addFrameButton(3, 1);
  addFrameButton(4, 5);
  minimumWidth = 150;
  minimumHeight = 100;
  finishWindow(parentGump, w, h);
}

void HtmlMessageBox::onCommand(int code) {
  if (code == 3) {
    ConfirmToParent(*this, resultCode, true);
  } else if (code == 4) {
    destroy();
  }
}

void HtmlMessageBox::onDestroy() {
  // The hook gets both gumps, so it is called only while the parent is still valid.
  if (KZ_IS_VALID(parent) && g_gumpHooks.messageBoxClosed) g_gumpHooks.messageBoxClosed(parent, this);
}

MessageBoxWindow::MessageBoxWindow(Gump* parentGump, int x_, int y_, int w, int h, int code, const std::u16string& text)
    : FramedWindow(0), resultCode(code) {
  m_typeName = "message box";
  beginWindow(x_, y_);
  SetText(message, text);
  addFrameButton(3, 2);
  minimumWidth = 150;
  minimumHeight = 100;
  finishWindow(parentGump, w, h);
}

void MessageBoxWindow::onCommand(int code) {
  if (code == 3) ConfirmToParent(*this, resultCode, false);
}

DescriptionEditor::DescriptionEditor(Gump* parentGump, int x_, int y_, int w, int h, int code,
                                     const std::u16string& prompt, const std::u16string& initialText)
    : FramedWindow(0), resultCode(code) {
  m_typeName = "description editor";
  beginWindow(x_, y_);
  SetText(title, u"Edit Description");
  titleCentred = 1;
  SetText(message, prompt);
  singleLineBody = 1;
  bodyControl = new HtmlTextControl(this, 0, 0x135, 0, 1);
  bodyControl->initialTextPending = 0;
  // The text goes into the control just created, after its pending mark is cleared; onCommand
  // later reads the edited text back from the same document.
  SetHtmlText(bodyControl, initialText, 1);
  addFrameButton(3, 1);
  addFrameButton(4, 5);
  minimumWidth = 150;
  minimumHeight = 75;
  finishWindow(parentGump, w, h);
}

void DescriptionEditor::onCommand(int code) {
  if (code == 3) {
    Gump* owner = parent;
    // The parent hears of the edit only if the document holds at least one run; otherwise OK just
    // closes the editor.
    if (KZ_IS_VALID(owner) && KZ_IS_VALID(bodyControl) && bodyControl->document() && !bodyControl->document()->runs.empty()) {
      // Stored before the call because the parent reads it inside onDialogResult. Only the first
      // run's text is handed over.
      g_dialogResultText = bodyControl->document()->runs[0].text;
      owner->onDialogResult(resultCode, 0, 0);
    }
    // The parent's answer is not consulted, so unlike the message boxes the editor cannot be kept
    // open by a false.
    if (KZ_IS_VALID(this)) destroy();
  } else if (code == 4) {
    destroy();
  }
}
