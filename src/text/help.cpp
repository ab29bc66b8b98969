#include "text/help.h"

#include "base/strings.h"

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
void OnHelpLink(int, bool) {}
void FollowHelpLink(ContextHelpGump*, const std::u16string&) {}

void FollowHelpAddress(const std::u16string& address) {
  const auto starts = [&](const char16_t* keyword, int length) {
    return CompareWideNoCaseN(address.c_str(), keyword, length) == 0;
  };
  if (starts(u"?FORCETOPIC", 11)) {
    OnHelpLink(ParseWideInt(address.c_str() + 11), true);
  } else if (starts(u"?TOPIC", 6)) {
    OnHelpLink(ParseWideInt(address.c_str() + 6), false);
  } else if (g_contextHelpGump) {
    FollowHelpLink(g_contextHelpGump, address);
  }
}
