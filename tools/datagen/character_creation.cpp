/*
 * Holds the fixed sample data of the character creation screens and writes the profession list,
 * the skill pair and a small string file from it. The localised texts are only built here:
 * WriteSampleClilocFiles appends them to the English cliloc file. The tables depend on each other
 * through numbers and positions, so a profession's NameId and DescId need records of the same
 * numbers among the texts, and the town names and town texts share one order. Each table is built
 * on its first use and then handed out by reference.
 */
#include "datagen/character_creation.h"

#include "datagen/dataset.h"
#include "datagen/iff.h"
#include "datagen/index_data.h"

namespace datagen {

// Crafters reaches its members by the names in its Children line, so renaming Smith or Weaver
// means changing both places; those two blocks carry no TopLevel line. In each of the three
// playable professions the skills add up to 100 and the stats to 80, as in Ranger's 30 + 30 + 40
// and 35 + 35 + 10. Every DescId is its NameId plus 10.
const std::string& SampleProfessionFile() {
  static const std::string text =
      "# Professions offered by the creation screen.\r\n"
      "Begin\r\n"
      "  Name Crafters\r\n"
      "  TrueName \"Crafters\"\r\n"
      "  Desc 8\r\n"
      "  TopLevel true\r\n"
      "  Type Category\r\n"
      "  Gump 5571\r\n"
      "  NameId 1061300\r\n"
      "  DescId 1061310\r\n"
      "  Children Smith, Weaver\r\n"
      "End\r\n"
      "Begin\r\n"
      "  Name Ranger\r\n"
      "  TrueName \"Ranger\"\r\n"
      "  Desc 1\r\n"
      "  TopLevel true\r\n"
      "  Gump 5504\r\n"
      "  NameId 1061301\r\n"
      "  DescId 1061311\r\n"
      "  Skill Archery 30\r\n"
      "  Skill Tracking 30\r\n"
      "  Skill Camping 40\r\n"
      "  Stat Str 35\r\n"
      "  Stat Dex 35\r\n"
      "  Stat Int 10\r\n"
      "End\r\n"
      "Begin\r\n"
      "  Name Smith\r\n"
      "  TrueName \"Smith\"\r\n"
      "  Desc 2\r\n"
      "  Gump 5504\r\n"
      "  NameId 1061302\r\n"
      "  DescId 1061312\r\n"
      "  Skill Blacksmith 50\r\n"
      "  Skill Mining 30\r\n"
      "  Skill Tinkering 20\r\n"
      "  Stat Str 50\r\n"
      "  Stat Dex 20\r\n"
      "  Stat Int 10\r\n"
      "End\r\n"
      "Begin\r\n"
      "  Name Weaver\r\n"
      "  TrueName \"Weaver\"\r\n"
      "  Desc 4\r\n"
      "  Gump 5504\r\n"
      "  NameId 1061304\r\n"
      "  DescId 1061314\r\n"
      "  Skill Tailoring 50\r\n"
      "  Skill Necromancy 30\r\n"
      "  Skill Meditation 20\r\n"
      "  Stat Str 10\r\n"
      "  Stat Dex 30\r\n"
      "  Stat Int 40\r\n"
      "End\r\n";
  return text;
}

// A skill's number is its position here, counted from 0: Alchemy is 0, Archery 31 and Spellweaving
// 54. Inserting or removing a name in the middle renumbers all that follow, so a new skill belongs
// at the end.
const std::vector<std::string>& SampleSkillNames() {
  static const std::vector<std::string> names = {
      "Alchemy",        "Anatomy",          "Animal Lore",       "Item Identification", "Arms Lore",
      "Parrying",       "Begging",          "Blacksmithy",       "Bowcraft",            "Peacemaking",
      "Camping",        "Carpentry",        "Cartography",       "Cooking",             "Detecting Hidden",
      "Discordance",    "Evaluating Intelligence", "Healing",   "Fishing",             "Forensic Evaluation",
      "Herding",        "Hiding",           "Provocation",       "Inscription",         "Lockpicking",
      "Magery",         "Resisting Spells", "Tactics",           "Snooping",            "Musicianship",
      "Poisoning",      "Archery",          "Spirit Speak",      "Stealing",            "Tailoring",
      "Animal Taming",  "Taste Identification", "Tinkering",     "Tracking",            "Veterinary",
      "Swordsmanship",  "Mace Fighting",    "Fencing",           "Wrestling",           "Lumberjacking",
      "Mining",         "Meditation",       "Stealth",           "Remove Trap",         "Necromancy",
      "Focus",          "Chivalry",         "Bushido",           "Ninjitsu",            "Spellweaving",
  };
  return names;
}

// The order must match kTownTexts in CharacterCreationTexts, since nothing but the position ties a
// name to its description.
const std::vector<std::string>& StartTownNames() {
  static const std::vector<std::string> names = {"Thornwick", "Saltmere", "Brackenford", "Highcairn", "Millhaven",
                                                 "Eastwatch", "Lowmarsh", "Greyfen",    "Ravenholt"};
  return names;
}

// WriteSampleClilocFiles adds these records without looking for numbers already present, so a
// number used here must not occur in the other English tables or among the tile names. The lambda
// lets the town texts be computed into the list before it becomes const.
const std::vector<ClilocRecord>& CharacterCreationTexts() {
  static const std::vector<ClilocRecord> texts = [] {
    std::vector<ClilocRecord> t = {
        {3000326, "Choose a profession"},
        {1061225, "Choose the profession that suits you best."},
        {1061226, "Set your own stats and pick your own three skills."},
        {1061300, "Crafters"},
        {1061301, "Ranger"},
        {1061302, "Smith"},
        {1061304, "Weaver"},
        {1061310, "Those who make what others use."},
        {1061311, "A tracker of the wild lands, at home with a bow."},
        {1061312, "A worker of metal, strong of arm."},
        {1061314, "A weaver of cloth and of darker threads."},
        {1062042, "That profession needs an expansion this account does not have."},
        {1063016, "That profession needs a later expansion this account does not have."},
        {1072211, "Choose the sex of your character."},
        {1072212, "Humans are of the old lands."},
        {1072213, "Elves are of the forests."},
        {1072214, "Choose a hair style."},
        {1072215, "Choose a facial hair style."},
        {1072216, "Choose the colours of your character."},
        {1072217, "This account may not create an elf."},
        {1072218, "Elves need an expansion this client does not have."},
        {1074235, "Choose where your story begins."},
    };
    const char* kTownTexts[] = {
        "Thornwick, a walled town of the northern woods.",   "Saltmere, a harbour on the grey sea.",
        "Brackenford, a market town at the river crossing.", "Highcairn, a keep in the eastern hills.",
        "Millhaven, a farming village of the plains.",       "Eastwatch, a garrison on the shore road.",
        "Lowmarsh, a fishing hamlet in the southern fens.",  "Greyfen, a trading post at the edge of the marsh.",
        "Ravenholt, a hill fort over the northern pass.",
    };
    // Town i gets number 1075072 + i, from 1075072 for Thornwick to 1075080 for Ravenholt. The
    // bound is written out, so another town needs a new name, a new text and a higher bound
    // together; a bound above the number of texts would read past the array.
    for (uint32_t i = 0; i < 9; ++i) t.push_back({1075072 + i, kTownTexts[i]});
    return t;
  }();
  return texts;
}

// All three files are attempted even when an earlier one fails, and the result is true only if
// every write succeeded.
bool WriteCharacterCreationData(const std::string& folder) {
  bool ok = WriteTextFile(folder, "prof.txt", SampleProfessionFile());
  std::vector<IndexedRecord> skills;
  for (const std::string& name : SampleSkillNames()) {
    // The braces make a vector holding the single byte 1, the record's flags; parentheses would
    // make one byte of value 0.
    std::vector<uint8_t> record{1};
    record.insert(record.end(), name.begin(), name.end());
    // The copied range leaves out the string's own terminator, so the closing zero is added by
    // hand. "Camping" gives 9 bytes: the flags, seven letters and the zero.
    record.push_back(0);
    // The record does not hold its skill number, so the records must be added in the order of the
    // names.
    skills.push_back({record, 0});
  }
  ok &= WriteIndexedPair(folder, "skills.idx", "skills.mul", skills);
  StringFileContents professn;
  professn.internalName = "professn";
  professn.texts = {u"Custom", u"Advanced"};
  ok &= WriteFile(folder, "language/professn.enu", StringFileBytes(professn));
  return ok;
}

}  // namespace datagen
