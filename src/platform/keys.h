// The keyboard: one fixed table from SDL's physical keys to our virtual-key codes and set-1 scan
// codes, the modifier state, and the key data word carried by key and character messages.
#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes the shell routes by (letters and digits are their upper-case ASCII codes).
enum VirtualKey : uint32_t {
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,  // Alt
  kVkPause = 19,
  kVkCapital = 20,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,  // Page Up
  kVkNext = 34,   // Page Down
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkInsert = 45,
  kVkDelete = 46,
  kVkF1 = 112,
  kVkF4 = 115,
  kVkF10 = 121,
};

struct KeyCode {
  uint32_t virtualKey;  // 0 for a key the table does not know
  uint32_t scanCode;    // set-1 make code
  bool extended;        // the E0-prefixed keys
};

// The table's entry for an SDL scancode (SDL_Scancode value); {0, 0, false} when unknown.
KeyCode KeyCodeFromSdlScancode(int sdlScancode);

// Key data word: repeat count in bits 0-15, scan code in 16-23, extended flag in 24, Alt in 29,
// previous-state (auto-repeat) in 30, released in 31.
constexpr uint32_t kKeyDataRepeatBit = 1u << 30;
constexpr uint32_t kKeyDataAltBit = 1u << 29;
constexpr uint32_t kKeyDataUpBit = 1u << 31;
// The virtual key of a set-1 scan code: the table's first key with that code; 0 when none has it.
uint32_t VirtualKeyFromScanCode(uint32_t scanCode);
uint32_t MakeKeyData(const KeyCode& key, bool alt, bool repeat, bool released);

struct KeyModifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// The modifiers that typed text carries, from SDL's modifier state bits: the right Alt is AltGr,
// which types characters of its own, so only the left Alt counts as Alt.
KeyModifiers TextModifiersFromSdl(uint16_t sdlModState);

// The modifier keys as held when the key or character message taken last from the queue was made
// (a quick Ctrl+W whose Ctrl is already up when the message is handled still has its Ctrl; the
// release of a modifier counts as its own message, so a released Alt no longer counts); none once
// the focus-loss message was taken; before any such message, as held now. Every reader asks here at
// the moment it decides: there is no copy of the modifiers anywhere else.
KeyModifiers GetKeyModifiers();
// The window's queue records the modifiers of the key or character message it hands out.
void SetMessageKeyModifiers(const KeyModifiers& modifiers);
// Forgets them (the queue was cleared, or a test starts afresh).
void ClearMessageKeyModifiers();
// Replaces the answer of GetKeyModifiers (tests); null restores the real state.
void OverrideKeyModifiers(const KeyModifiers* modifiers);

}  // namespace platform
