/*
 * Opens a web address by cutting the system's open command before its document argument, splitting
 * the rest into words and starting a process with the address as the last word. Both launch routes
 * end in Launch, which records whether a failure was due to the folder. OpenUrl reads that record
 * to decide whether to show its message.
 */
#include "settings/web_links.h"

#include "platform/dialog.h"
#include "platform/spawn.h"

namespace {

bool g_lastFailedOnFolder = false;

int Launch(const std::vector<std::string>& arguments, const std::string& folder) {
  platform::SpawnError error = platform::SpawnError::None;
  int process = platform::SpawnProcess({arguments, folder}, error);
  // Written only on failure; a successful start leaves the earlier value in place.
  if (process < 0) g_lastFailedOnFolder = error == platform::SpawnError::BadFolder;
  return process < 0 ? -1 : process;
}

}  // namespace

bool BuildBrowserCommandLine(std::string_view openCommand, std::string_view url, std::string& commandLine) {
  // Whatever follows the placeholder is dropped too. Without a placeholder cut is npos and substr
  // keeps the whole command.
  size_t cut = openCommand.find(" \"%1\"");
  std::string built(openCommand.substr(0, cut));
  built.append(" ").append(url);
  if (built.size() > kBrowserCommandLineMax) return false;
  commandLine = built;
  return true;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts a word, so a "" b gives three words, the middle one empty. An
      // unclosed quote makes the rest one word.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int LaunchProcess(const std::string& commandLine, const std::string& folder) {
  return Launch(SplitCommandLine(commandLine), folder);
}

int OpenUrlInBrowser(const std::string& url, const std::string& folder) {
  const char* openCommand = platform::BrowserOpenCommand();
  std::string commandLine;
  // Cleared before the early return, so a missing browser command or an overlong line is not put
  // down to the folder.
  g_lastFailedOnFolder = false;
  if (!openCommand || !BuildBrowserCommandLine(openCommand, url, commandLine)) return -1;
  // The address stays one argument whatever it holds, so it can never become several.
  std::vector<std::string> arguments = SplitCommandLine(commandLine.substr(0, commandLine.size() - url.size() - 1));
  arguments.push_back(url);
  return Launch(arguments, folder);
}

bool LastLaunchFailedOnFolder() { return g_lastFailedOnFolder; }

int OpenUrl(const std::string& url) {
  if (OpenUrlInBrowser(url, "") >= 0) return 1;
  if (!LastLaunchFailedOnFolder()) platform::ShowMessageBox("Web browser not found!", "", platform::BoxIcon::None);
  return 0;
}
