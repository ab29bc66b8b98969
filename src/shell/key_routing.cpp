// Keys and characters: war mode on Tab, name plates on Ctrl and Shift, the options window's key
// capture, macro keys, F1, paste, and the rest to the focused gump or the speech line.
#include "shell/key_routing.h"

#include <string>
#include <type_traits>

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messages/client_actions.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/clipboard.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/input_owners.h"
#include "shell/main_window.h"
#include "text/help.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "windows/house_customization.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"
#include "world/player_mobile.h"

namespace {

using namespace platform;

// Paste limits by where the characters go.
constexpr size_t kPasteLimitInputLine = 80;
constexpr size_t kPasteLimitFocusGump = 1000;
constexpr size_t kPasteLimitSpeechLine = 240;

struct Accelerator {
  uint32_t virtualKey;
  bool ctrl;
  bool shift;
  bool alt;
  uint32_t command;
};

constexpr Accelerator kAccelerators[] = {
    {'F', true, true, false, kCmdFootsteps},
    {kVkReturn, false, false, true, kCmdToggleFullScreen},
    {'Z', true, false, false, kCmdUndo},
    {'Z', false, false, true, kCmdAltZ},
};

// The keys go only to a gump the player sees: one hidden, folded or minimized since it took them
// gives them back to the speech line first.
Gump* FocusGump() {
  ReleaseHiddenFocus();
  return KZ_IS_VALID(g_keyboardFocusGump) ? g_keyboardFocusGump : nullptr;
}

bool IsNavigationKey(uint32_t vk) { return (vk >= kVkPrior && vk <= kVkDown) || vk == kVkInsert || vk == kVkDelete; }

void OnTabDown(uint32_t keyData) {
  if (g_optHoldTabForCombat) {
    bool peaceNow = g_requestedWarMode == -1 && !PlayerInWarMode();
    if (g_inWorld && (peaceNow || g_requestedWarMode == 0)) RequestWarMode(1);
  } else if (!(keyData & kKeyDataRepeatBit) && g_inWorld) {
    RequestWarMode(-1);
  }
}

// The options window's key-capture field takes the key whole.
bool CaptureKeyForOptions(uint32_t vk, uint32_t keyData) {
  Gump* focus = FocusGump();
  if (!focus || !KZ_IS_VALID(focus->parent) || !focus->parent->isOptionsGump()) return false;
  auto* options = static_cast<OptionsGump*>(focus->parent);
  if (options->keyCaptureField != focus) return false;
  g_capturedKey = {vk, keyData};
  options->onChildChanged(focus);
  return true;
}

bool StartMacroForKey(uint32_t vk, const KeyModifiers& mods) {
  // A key the keyboard table does not know arrives as 0, the code of a macro with no key.
  if (vk == 0) return false;
  int index = 0;
  for (MacroRecord* macro = g_macroList; macro; macro = macro->next, ++index) {
    if (macro->keyCode != vk || macro->ctrl != mods.ctrl || macro->alt != mods.alt || macro->shift != mods.shift) {
      continue;
    }
    StartMacro(index);
    // Alt makes a character of its own; only that one is dropped, never another message.
    if (mods.alt) RemoveNextCharMessage();
    return true;
  }
  return false;
}

void ShowContextHelp() {
  if (KZ_IS_VALID(g_contextHelpGump)) {
    ClampGumpToScreen(g_contextHelpGump);
    g_contextHelpGump->bringToFront(0);
    return;
  }
  std::u16string text;
  ShowCurrentHelpPage(text);
  SetHtmlText(new ContextHelpGump(), text, 0);
}

size_t PasteLimit(bool& stopAtReturn) {
  Gump* focus = FocusGump();
  stopAtReturn = false;
  if (!focus) return kPasteLimitSpeechLine;
  if (focus->isInputControl() || focus->isUnicodeInputControl()) {
    stopAtReturn = true;
    return kPasteLimitInputLine;
  }
  return kPasteLimitFocusGump;
}

template <typename Units>
void PasteUnits(const Units& units) {
  bool stopAtReturn = false;
  size_t limit = PasteLimit(stopAtReturn);
  for (size_t i = 0; i < units.size() && i < limit; ++i) {
    int code = static_cast<int>(static_cast<std::make_unsigned_t<typename Units::value_type>>(units[i]));
    if (stopAtReturn && code == 13) break;
    HandleKeyChar(code);
  }
}

}  // namespace

intptr_t HandleKeyDownMessage(const WindowMessage& message) {
  uint32_t vk = message.wParam;
  uint32_t keyData = static_cast<uint32_t>(message.lParam);
  KeyModifiers mods = GetKeyModifiers();
  if (vk == kVkTab) OnTabDown(keyData);
  if ((vk == kVkControl || vk == kVkShift) && g_inWorld) {
    ShowNamePlates(g_optObjectHandles && mods.ctrl && mods.shift);
  }
  if (CaptureKeyForOptions(vk, keyData)) return 0;
  if (StartMacroForKey(vk, mods)) return 0;
  if (vk == kVkF1 && !mods.ctrl && !mods.shift && !mods.alt) {
    ShowContextHelp();
    return 0;
  }
  if (vk == 'V' && mods.ctrl && !mods.shift && !mods.alt) {
    PasteClipboard();
    return 0;
  }
  if (Gump* focus = FocusGump()) {
    if (IsNavigationKey(vk)) {
      focus->onKey(kNavigationKeyBase + static_cast<int>(vk));
      return 0;
    }
  } else if (g_speechLine && g_speechLine->handleKeyDown(vk, keyData)) {
    return 0;
  }
  // Alt and F10 end here so that no menu mode starts; every other key has no default action.
  return 0;
}

intptr_t HandleKeyUpMessage(const WindowMessage& message) {
  uint32_t vk = message.wParam;
  if (vk == kVkTab && g_optHoldTabForCombat && g_inWorld) {
    if (g_requestedWarMode == 1 || (g_requestedWarMode == -1 && PlayerInWarMode())) RequestWarMode(0);
  }
  if ((vk == kVkControl || vk == kVkShift) && g_inWorld) ShowNamePlates(false);
  return 0;
}

bool TranslateMainAccelerator(const WindowMessage& message) {
  if (message.kind != Msg::KeyDown && message.kind != Msg::SysKeyDown) return false;
  KeyModifiers mods = GetKeyModifiers();
  for (const Accelerator& row : kAccelerators) {
    if (row.virtualKey != message.wParam || row.ctrl != mods.ctrl || row.shift != mods.shift || row.alt != mods.alt) {
      continue;
    }
    // The key press became a command, so the character it would have typed never exists.
    RemoveNextCharMessage();
    MainWndProc(WindowMessage{Msg::Command, row.command});
    return true;
  }
  return false;
}

void HandleKeyChar(int code) {
  InputEvent event("a typed character");
  Gump* focus = FocusGump();
  if (code == 9) {
    if (focus) focus->onKey(code);
    return;
  }
  if (code == 27) {
    if (g_pendingPrompt && g_speechLine) {
      g_speechLine->sendPromptReply(0, u"");
    } else if (g_targeting) {
      SendTargetCancel();
    } else if (focus) {
      focus->onKey(code);
    }
    if (KZ_IS_VALID(g_houseCustomizationGump)) g_houseCustomizationGump->cancelTool();
    return;
  }
  if (focus) {
    focus->onKey(code);
  } else if (g_speechLine) {
    g_speechLine->handleChar(code);
  }
}

void PasteClipboard() {
  if (ClipboardHasUnicodeText()) {
    PasteClipboardUnicode();
  } else {
    PasteClipboardAnsi();
  }
}

void PasteClipboardUnicode() {
  if (!ClipboardHasUnicodeText()) return;
  PasteUnits(GetClipboardUnicodeText());
}

void PasteClipboardAnsi() {
  if (!ClipboardHasByteText()) return;
  PasteUnits(GetClipboardByteText());
}
