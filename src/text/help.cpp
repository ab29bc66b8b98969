#include "text/help.h"

ContextHelpGump* g_contextHelpGump = nullptr;

void InitHelp() {}

ContextHelpGump::ContextHelpGump() : Gump(0, 0, 400, 300) {
  g_contextHelpGump = this;
  AddGump(this, nullptr);
}

void ContextHelpGump::onDestroy() {
  if (g_contextHelpGump == this) g_contextHelpGump = nullptr;
}

void ShowCurrentHelpPage(std::u16string& text) { text.clear(); }
void SetHtmlText(ContextHelpGump* gump, const std::u16string& text, int) { gump->htmlText = text; }
void SendHelpRequest() {}
