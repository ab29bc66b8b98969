#include "shell/patch.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/file_manager.h"
#include "base/report.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/named_object.h"
#include "platform/process.h"
#include "platform/process_list.h"

PatchTiming g_patchTiming;
std::vector<int> (*g_launcherProcesses)(const std::string& name) = platform::ProcessesNamed;

namespace {

constexpr const char* kCommandFile = "patpat.def";
constexpr size_t kMaxCommandFile = 0x100000;
constexpr size_t kMaxWord = 255;

bool ReadAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::string x, y;
  return ReadAll(a, x) && ReadAll(b, y) && x == y;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A path of a command names a file inside the client's folder (the current one, where the command
// file and "verinfo" lie): an absolute path, a climb out of it with "..", or a link that leads out
// of it is refused. Gives the path resolved against the folder.
bool InsideClientFolder(const std::string& path, std::filesystem::path& resolved) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  if (given.empty() || given.has_root_path()) return false;
  const fs::path folder = fs::weakly_canonical(fs::current_path(error), error);
  if (error) return false;
  resolved = fs::weakly_canonical(folder / given, error);
  if (error) return false;
  const fs::path inside = resolved.lexically_relative(folder);
  return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool MoveAndReplaceFile(const std::string& target, const std::string& source) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(target, error) || !std::filesystem::is_regular_file(source, error)) return false;
  std::filesystem::rename(source, target, error);
  if (!error) return true;
  if (error != std::errc::cross_device_link) return false;
  // Another file system: a copy beside the target, checked, then renamed over it.
  const std::string beside = target + ".new";
  std::filesystem::copy_file(source, beside, std::filesystem::copy_options::overwrite_existing, error);
  if (error || !SameBytes(source, beside)) {
    std::remove(beside.c_str());
    return false;
  }
  std::filesystem::rename(beside, target, error);
  if (error) {
    std::remove(beside.c_str());
    return false;
  }
  std::filesystem::remove(source, error);
  return true;
}

bool ChangePatchNumber(const std::string& verinfoPath, const std::string& name, long number) {
  std::string text;
  if (!ReadAll(verinfoPath, text)) return false;
  // The file is a stream of white-space separated pairs {name, number}, as many on a line as there
  // are; a name "0" starts a longer record whose name comes after two words and five numbers. A word
  // that begins no pair (a comment, a version line) is passed over. Only the numbers of matching names
  // change; every other byte (line breaks, comments, the records' other fields) stays.
  struct Token {
    size_t at, length;
  };
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    tokens.push_back({start, i - start});
  }
  auto word = [&](size_t index) { return text.substr(tokens[index].at, tokens[index].length); };
  auto isNumber = [&](size_t index) {
    const std::string value = word(index);
    char* end = nullptr;
    std::strtol(value.c_str(), &end, 10);
    return end != value.c_str() && *end == 0;
  };
  constexpr size_t kLongRecordSkip = 8;
  const std::string replacement = std::to_string(number);
  std::string out;
  size_t copied = 0;
  bool changed = false;
  for (size_t i = 0; i < tokens.size();) {
    const size_t nameIndex = word(i) == "0" ? i + kLongRecordSkip : i;
    if (nameIndex + 1 >= tokens.size() || !isNumber(nameIndex + 1)) {
      ++i;
      continue;
    }
    if (word(nameIndex) == name) {
      const Token& value = tokens[nameIndex + 1];
      out.append(text, copied, value.at - copied);
      out += replacement;
      copied = value.at + value.length;
      changed = true;
    }
    i = nameIndex + 2;
  }
  if (!changed) return false;
  out.append(text, copied, std::string::npos);
  return platform::ReplaceFileWhole(verinfoPath, out) == platform::FileReplace::Replaced;
}

bool RunPatchCommand(const std::string& line) {
  std::vector<std::string> words = Words(line);
  if (words.empty() || words[0].size() > kMaxWord) return false;
  if (::strcasecmp(words[0].c_str(), "moveandreplacefile") == 0) {
    if (words.size() < 3 || words[1].size() > kMaxWord || words[2].size() > kMaxWord) return false;
    std::filesystem::path target, source;
    for (const auto& [word, resolved] : {std::pair{&words[1], &target}, std::pair{&words[2], &source}}) {
      if (!InsideClientFolder(*word, *resolved)) {
        ReportError("Update command refused: %s lies outside the client's folder\n", word->c_str());
        return false;
      }
    }
    return MoveAndReplaceFile(target.string(), source.string());
  }
  if (::strcasecmp(words[0].c_str(), "changepatchnumber") == 0) {
    if (words.size() < 3 || words[1].size() > kMaxWord) return false;
    char* end = nullptr;
    long number = std::strtol(words[2].c_str(), &end, 10);
    if (end == words[2].c_str()) return false;
    return ChangePatchNumber("verinfo", words[1], number);
  }
  return false;
}

bool PatchFileExists() { return std::ifstream(kCommandFile).good(); }

bool WaitForLauncherExit() {
  const std::string launcher = FileNameOf(GetExePath("StartExePath"));
  if (launcher.empty()) return false;
  for (int pid : g_launcherProcesses(launcher)) {
    bool ended = false;
    for (int tick = 0; tick < 15 && !ended; ++tick) {
      platform::SleepMs(g_patchTiming.tickMs);
      ended = !platform::ProcessAlive(pid);
    }
    if (!ended) {
      platform::EndProcess(pid);
      for (int poll = 0; poll < 99 && platform::ProcessAlive(pid); ++poll) platform::SleepMs(g_patchTiming.endPollMs);
    }
  }
  if (platform::NamedMarkerExists("KzStarterApp")) platform::SleepMs(g_patchTiming.markerPauseMs);
  return g_launcherProcesses(launcher).empty();
}

bool ApplyPatchCommands() {
  std::ifstream in(kCommandFile, std::ios::binary);
  // The command file goes whatever happens next; the open stream still reads it.
  std::remove(kCommandFile);
  if (!in) return false;
  if (!WaitForLauncherExit()) ReportFatal("The launcher did not end: the update cannot be applied.");
  // Its size decides before any byte is read: a file of any size costs nothing to refuse.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<uint64_t>(size) >= kMaxCommandFile) return false;
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.seekg(0) || !in.read(text.data(), size)) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) RunPatchCommand(text.substr(start, end - start));
    start = end + 1;
  }
  const std::string launcher = GetExePath("StartExePath");
  const size_t slash = launcher.find_last_of("\\/");
  platform::ReplaceProcess(slash == std::string::npos ? std::string() : launcher.substr(0, slash), launcher);
  // Not started (no launcher here): the normal start-up goes on.
  ReportMessage("Update applied; the launcher %s could not be started\n", launcher.c_str());
  return false;
}
