/*
 * Turns the text of "prof.txt" into profession records and answers lookups on them. The text is
 * cut into lines; a Begin line opens a record, the keyword lines after it fill that record, and an
 * End line puts it on the shared list, which the lookups walk from the front so that the first
 * match wins. Parent links are a separate pass and need the whole list loaded. Names, descriptions
 * and refusals leave here as localized text or as text numbers.
 */
#include "login/professions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/file_manager.h"
#include "base/strings.h"
#include "settings/server_addresses.h"
#include "settings/features.h"
#include "l10n/cliloc.h"

std::vector<Profession*> g_professions;

namespace {

// Owns the records, while g_professions holds plain pointers into them. Growth of this vector
// moves only the unique_ptrs, so pointers already handed out stay good.
std::vector<std::unique_ptr<Profession>> g_professionRecords;

// A word's position is its skill number: "Alchemy" is 0 and "Magery" is 25. Inserting or
// reordering entries would renumber the skills after them.
constexpr const char* kSkillKeywords[] = {
    "Alchemy",       "Anatomy",         "AnimalLore",   "ItemID",          "ArmsLore",
    "Parrying",      "Begging",         "Blacksmith",   "Bowcraft",        "Peacemaking",
    "Camping",       "Carpentry",       "Cartography",  "Cooking",         "DetectHidden",
    "Enticement",    "EvaluateIntelligence", "Healing", "Fishing",         "ForensicEvaluation",
    "Herding",       "Hiding",          "Provocation",  "Inscription",     "Lockpicking",
    "Magery",        "ResistingSpells", "Tactics",      "Snooping",        "Musicianship",
    "Poisoning",     "Archery",         "SpiritSpeak",  "Stealing",        "Tailoring",
    "AnimalTaming",  "TasteIdentification", "Tinkering", "Tracking",       "Veterinary",
    "Swordsmanship", "MaceFighting",    "Fencing",      "Wrestling",       "Lumberjacking",
    "Mining",        "Meditation",      "Stealth",      "Disarm",          "Necromancy",
    "Focus",         "Chivalry",        "Bushido",      "Ninjitsu",        "Spellweaving",
};

// strtok's way over one line: leading separators skipped, the separator that ends a word consumed.
class LineWords {
 public:
  explicit LineWords(std::string line) : m_line(std::move(line)) {}
  // Separators may differ from call to call, so one line can be split at blanks first and at
  // quotes afterwards. When false is returned, word keeps its former value.
  bool next(const char* separators, std::string& word) {
    while (m_at < m_line.size() && std::strchr(separators, m_line[m_at]) != nullptr) ++m_at;
    if (m_at >= m_line.size()) return false;
    size_t end = m_at;
    while (end < m_line.size() && std::strchr(separators, m_line[end]) == nullptr) ++end;
    word = m_line.substr(m_at, end - m_at);
    // Steps over just the one separator that ended the word; at the end of the line there is none
    // to step over.
    m_at = end < m_line.size() ? end + 1 : end;
    return true;
  }

 private:
  std::string m_line;
  size_t m_at = 0;
};

constexpr const char* kBlank = " \t\r\n";
constexpr const char* kBlankQuote = " \t\r\n\"";
constexpr const char* kListSeparators = " ,.\t\r\n\"";

std::string Kept(const std::string& text) { return text.substr(0, kProfessionTextMax); }

int Decimal(LineWords& words, const char* separators) {
  std::string word;
  // A missing word gives 0, and so does one that atoi can't read as a number.
  return words.next(separators, word) ? std::atoi(word.c_str()) : 0;
}

bool Is(const std::string& word, const char* keyword) { return CompareBytesNoCase(word.c_str(), keyword) == 0; }

void ApplyKeywordLine(Profession& p, const std::string& line) {
  LineWords words(line);
  std::string keyword;
  // A blank line has no keyword and changes nothing.
  if (!words.next(kBlank, keyword)) return;
  std::string word;
  if (Is(keyword, "Name")) {
    if (words.next(kBlankQuote, word)) p.name = Kept(word);
  } else if (Is(keyword, "TrueName")) {
    // Splitting at quotes alone keeps the blanks inside: for TrueName "Grand Mage" the keyword
    // call consumed the blank, this one skips the opening quote and reads Grand Mage up to the
    // closing one.
    if (words.next("\"", word)) p.trueName = Kept(word);
  } else if (Is(keyword, "Desc")) {
    p.desc = Decimal(words, kBlankQuote);
  } else if (Is(keyword, "NameId")) {
    p.nameId = Decimal(words, kBlankQuote);
  } else if (Is(keyword, "DescId")) {
    p.descId = Decimal(words, kBlankQuote);
  } else if (Is(keyword, "TopLevel")) {
    if (words.next(kBlankQuote, word) && Is(word, "true")) p.topLevel = 1;
  } else if (Is(keyword, "Gump")) {
    p.gump = Decimal(words, kBlank);
  } else if (Is(keyword, "Type")) {
    p.isCategory = words.next(kBlank, word) && Is(word, "Category") ? 1 : 0;
  } else if (Is(keyword, "Children")) {
    while (words.next(kListSeparators, word)) p.children.push_back(word);
  } else if (Is(keyword, "Skill")) {
    if (!words.next(kListSeparators, word)) return;
    const int index = SkillIndexFromName(word);
    const int value = Decimal(words, kListSeparators);
    // An unknown skill word still takes its place in the list, so the picks after it don't move
    // up. FirstThreeSkills later turns the marker into -1.
    p.skills.push_back({static_cast<uint16_t>(index < 0 ? kUnknownSkill : index), static_cast<uint16_t>(value)});
  } else if (Is(keyword, "Stat")) {
    if (!words.next(kListSeparators, word)) return;
    const auto value = static_cast<int16_t>(Decimal(words, kListSeparators));
    if (Is(word, "Str")) p.strength = value;
    else if (Is(word, "Dex")) p.dexterity = value;
    else if (Is(word, "Int")) p.intelligence = value;
  }
}

void ReadLine(Profession*& current, const std::string& line) {
  // Begin and End are matched by case and anywhere in the line, before any keyword is looked at.
  // Lines ahead of the first Begin are dropped because no record is open yet.
  if (line.find("Begin") != std::string::npos) {
    g_professionRecords.push_back(std::make_unique<Profession>());
    current = g_professionRecords.back().get();
  } else if (line.find("End") != std::string::npos) {
    // The record stays current after End, so further keyword lines still change it until the next
    // Begin. A record that never meets an End is allocated but not listed.
    if (current != nullptr) g_professions.push_back(current);
  } else if (current != nullptr) {
    ApplyKeywordLine(*current, line);
  }
}

// A line is read in pieces of at most 254 characters, each piece taken as a line of its own.
constexpr size_t kLinePiece = 254;

// The feature bit is required in every case; an edit server stands in for the character-list flag
// only.
bool Accessible(uint32_t feature, int listFlagBit) {
  return HasFeature(feature) && (HasCharacterListFlag(listFlagBit) || g_editServerAddress != 0);
}

}  // namespace

int SkillIndexFromName(std::string_view word) {
  const std::string text(word);
  for (int i = 0; i < static_cast<int>(std::size(kSkillKeywords)); ++i) {
    if (CompareBytesNoCase(text.c_str(), kSkillKeywords[i]) == 0) return i;
  }
  return -1;
}

void LoadProfessionsFromText(std::string_view text) {
  Profession* current = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const size_t lineEnd = end == std::string_view::npos ? text.size() : end + 1;
    // A line of 600 characters, newline included, is read as pieces of 254, 254 and 92. Each piece
    // has at least one character, so the loop moves on.
    const size_t pieceEnd = std::min(lineEnd, at + kLinePiece);
    ReadLine(current, std::string(text.substr(at, pieceEnd - at)));
    at = pieceEnd;
  }
}

void LoadProfessions() {
  // A filled list makes a repeated call harmless; after ClearProfessions the file is read again
  // into new records.
  if (!g_professions.empty()) return;
  FILE* stream = FileManager::openFile("prof.txt", "r");
  if (stream == nullptr) return;
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  FileManager::closeFile(stream);
  LoadProfessionsFromText(text);
}

// Only the list is emptied. The records live on, so a Profession pointer held elsewhere still
// points at a live object.
void ClearProfessions() { g_professions.clear(); }

Profession* FindProfession(std::string_view name) {
  const std::string wanted(name);
  for (Profession* p : g_professions) {
    if (CompareBytesNoCase(p->name.c_str(), wanted.c_str()) == 0) return p;
  }
  return nullptr;
}

Profession* FindProfessionByNumber(int32_t desc) {
  for (Profession* p : g_professions) {
    if (p->desc == desc) return p;
  }
  return nullptr;
}

// Runs over the finished list because a category may name children that come later in the file.
// Names without a record are skipped, and a child named by two categories keeps the later one as
// its parent.
void LinkProfessionTree() {
  for (Profession* p : g_professions) {
    for (const std::string& child : p->children) {
      if (Profession* c = FindProfession(child)) c->parent = p;
    }
  }
}

// Writes all three slots whatever the profession has: with skills 25 and 46 alone the result is
// 25, 46, -1.
void FirstThreeSkills(const Profession& profession, int out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = -1;
    if (i < static_cast<int>(profession.skills.size()) && profession.skills[i].skill != kUnknownSkill) {
      out[i] = profession.skills[i].skill;
    }
  }
}

std::u16string ProfessionName(int32_t number) {
  // -1 is answered before the search, so a record carrying that number would not be found by it.
  if (number == -1) return {};
  const Profession* p = FindProfessionByNumber(number);
  return p != nullptr ? GetCliloc(static_cast<uint32_t>(p->nameId)) : std::u16string();
}

std::u16string ProfessionDescription(int32_t number) {
  // -1 and 0 have fixed texts of their own, chosen before the list is searched. Other numbers
  // without a record give an empty string.
  if (number == -1) return GetCliloc(1061225u);
  if (number == 0) return GetCliloc(1061226u);
  const Profession* p = FindProfessionByNumber(number);
  return p != nullptr ? GetCliloc(static_cast<uint32_t>(p->descId)) : std::u16string();
}

int32_t ProfessionLockedText(int32_t desc) {
  // Numbers outside 4 to 7 fall through to 0, whether or not a record has them.
  if ((desc == 4 || desc == 5) && !Accessible(0x10, 5)) return 1062042;
  if ((desc == 6 || desc == 7) && !Accessible(0x40, 7)) return 1063016;
  return 0;
}
