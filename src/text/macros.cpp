#include "text/macros.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/file_manager.h"
#include "base/strings.h"

MacroRecord* g_macroList = nullptr;
int g_runningMacro = -1;
MacroLastObject g_macroLastObject;

namespace {

constexpr int kKeyNameCount = 89;

// The records of the list the client owns; g_macroList links through them.
std::vector<std::unique_ptr<MacroRecord>> g_macroStorage;

std::vector<std::string> g_keyNames;
bool g_keyNamesLoaded = false;

void LoadKeyNames() {
  if (g_keyNamesLoaded) return;
  g_keyNamesLoaded = true;
  g_keyNames.assign(kKeyNameCount, std::string());
  char* buffer = nullptr;
  const int32_t size = FileManager::readWholeFile("keynames.txt", &buffer);
  std::unique_ptr<char[]> owned(buffer);
  if (size <= 0 || !buffer) return;
  int line = 0;
  std::string current;
  for (int32_t i = 0; i < size && line < kKeyNameCount; ++i) {
    const char c = buffer[i];
    if (c == '\n') {
      g_keyNames[static_cast<size_t>(line++)] = current;
      current.clear();
    } else if (c != '\r') {
      current.push_back(c);
    }
  }
  if (line < kKeyNameCount && !current.empty()) g_keyNames[static_cast<size_t>(line)] = current;
}

constexpr const char* kActionNames[kMacroActionCount + 1] = {
    "NULL", "Say", "Emote", "Whisper", "Yell", "Walk", "War/Peace", "Paste", "Open", "Close", "Minimize",
    "Maximize", "OpenDoor", "UseSkill", "LastSkill", "CastSpell", "LastSpell", "LastObject", "Bow", "Salute",
    "QuitGame", "AllNames", "LastTarget", "TargetSelf", "Arm/Disarm", "WaitForTarg", "TargetNext", "AttackLast",
    "Delay", "CircleTrans", "Command", "CloseGumps", "AlwaysRun", "SaveDesktop", "KillGumpOpen",
    "PrimaryAbility", "SecondaryAbility", "EquipLastWeapon", "SetUpdateRange", "ModifyUpdateRange",
    "IncreaseUpdateRange", "DecreaseUpdateRange", "MaxUpdateRange", "MinUpdateRange", "DefaultUpdateRange",
    "UpdateRangeInfo", "EnableRangeColor", "DisableRangeColor", "ToggleRangeColor", "InvokeVirtue"};

}  // namespace

// The macro player comes with the keyboard macros; until then a started macro is only remembered.
void StepMacro() {}
void LoadMacros() {}
void StartMacro(int index) { g_runningMacro = index; }
void StopMacro() { g_runningMacro = -1; }

std::vector<MacroRecord> CopyMacroList() {
  std::vector<MacroRecord> copies;
  for (const MacroRecord* macro = g_macroList; macro; macro = macro->next) {
    copies.push_back(*macro);
    copies.back().next = nullptr;
  }
  return copies;
}

void ReplaceMacroList(const std::vector<MacroRecord>& records) {
  StopMacro();
  std::vector<std::unique_ptr<MacroRecord>> storage;
  for (const MacroRecord& record : records) {
    storage.push_back(std::make_unique<MacroRecord>(record));
    storage.back()->actionCount = std::clamp(storage.back()->actionCount, 0, kMacroActionSlots);
  }
  for (size_t i = 0; i < storage.size(); ++i) storage[i]->next = i + 1 < storage.size() ? storage[i + 1].get() : nullptr;
  g_macroList = storage.empty() ? nullptr : storage.front().get();
  g_macroStorage = std::move(storage);
}

void SaveMacros() {}

std::string GetKeyName(uint32_t keyData) {
  LoadKeyNames();
  const uint32_t scanCode = ((keyData & ~0x40000000u) >> 16) & 0xFF;
  return scanCode < g_keyNames.size() ? g_keyNames[scanCode] : std::string();
}

int FindKeyByName(const std::string& name) {
  LoadKeyNames();
  if (name.empty()) return -1;
  for (size_t i = 0; i < g_keyNames.size(); ++i) {
    const std::string& known = g_keyNames[i];
    if (known.size() == name.size() && CompareBytesNoCase(known.c_str(), name.c_str()) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ResetKeyNames() {
  g_keyNamesLoaded = false;
  g_keyNames.clear();
}

const char* GetMacroActionName(int type) {
  if (type == kMacroActionNone) return "(NONE)";
  return type >= 1 && type <= kMacroActionCount ? kActionNames[type] : "";
}
