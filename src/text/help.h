// Help index, context help and the help request.
#pragma once

#include <string>

#include "gump/gump.h"

void InitHelp();

// The context help window (F1).
class ContextHelpGump : public Gump {
 public:
  ContextHelpGump();
  bool isContextHelpGump() const override { return true; }
  std::u16string htmlText;

 protected:
  void onDestroy() override;
};

// The open context help window, or null.
extern ContextHelpGump* g_contextHelpGump;

// The text of the current help page.
void ShowCurrentHelpPage(std::u16string& text);
void SetHtmlText(ContextHelpGump* gump, const std::u16string& text, int flag);
// Window command: asks for help.
void SendHelpRequest();
// A "?Topic" (force false) or "?ForceTopic" (force true) link of an HTML text.
void OnHelpLink(int topic, bool force);
// Any other "?" link, followed inside the open context help window.
void FollowHelpLink(ContextHelpGump* window, const std::u16string& address);
// A "?" link of an HTML text, whichever of the above it is.
void FollowHelpAddress(const std::u16string& address);
