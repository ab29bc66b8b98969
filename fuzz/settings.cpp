// Arbitrary bytes as the settings the client reads: a whole "kz.cfg" read and saved again (its
// option lines rewritten), one value handed to a key's rule, and option keys and values set by name.
// The first byte picks the way in, the rest is the text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/file_manager.h"
#include "base/strings.h"
#include "own_folder.h"
#include "platform/name_lookup.h"
#include "settings/config_file.h"
#include "settings/options.h"

namespace {

std::string g_folder;

void UseScratchBaseDirectory() {
  g_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-settings");
  FileManager::setCommandLine(("kz -r " + g_folder).c_str());
  FileManager::init();
  // Server names in the settings never reach a resolver from here.
  platform::SetNumericHostLookupOnly(true);
}

WideString Widen(std::string_view text) { return WideString(std::string(text).c_str()); }

// Search paths end the process by design once there are too many or one is too long: such lines
// are left out of the inputs.
bool NamesSearchPaths(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("searchpath") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    UseScratchBaseDirectory();
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 4) {
    case 0: {
      if (NamesSearchPaths(text)) break;
      // A whole file, read and then saved with its option lines rewritten.
      const std::string path = g_folder + "/kz.cfg";
      if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
      }
      ReadConfigFile("kz.cfg", false);
      SaveOptions();
      char value[64];
      ReadConfigValue(data[1] % kConfigKeyCount, value, sizeof value);
      break;
    }
    case 1:
      if (data[1] % kConfigKeyCount == kCfgFileManagerAddSearchPath) break;
      ApplyConfigValue(data[1] % kConfigKeyCount, text, (data[1] & 0x80) != 0);
      break;
    case 2: {
      // "key=value": the key by name through each option kind.
      const size_t equals = text.find('=');
      const WideString key = Widen(text.substr(0, equals));
      const std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
      const int number = ParseWideInt(Widen(value).c_str());
      SetBooleanOption(key, static_cast<uint8_t>(number));
      SetColorOption(key, number);
      SetIntOption(key, number);
      SetFontOption(key, number);
      SetStringOption(key, Widen(value));
      GetStringOption(key);
      break;
    }
    default:
      IsOptionLine(text);
      SplitConfigLine(text);
      break;
  }
  ResetConfigDefaults();
  ResetConfigReaderState();
  return 0;
}
