// Cliloc files: little-endian, a header the client skips, then records of UTF-8 text.
#include "datagen/cliloc.h"

#include <algorithm>
#include <map>
#include "datagen/help_files.h"

#include "datagen/character_creation.h"

#include "datagen/dataset.h"
#include "datagen/house_tables.h"
#include "datagen/mahjong_art.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"

namespace datagen {

std::vector<uint8_t> ClilocBytes(const std::vector<ClilocRecord>& records) {
  std::vector<uint8_t> out;
  PutU32(out, 2);
  PutU16(out, 1);
  for (const ClilocRecord& record : records) {
    PutU32(out, record.number);
    PutU8(out, record.flag);
    PutU16(out, static_cast<uint16_t>(record.text.size()));
    out.insert(out.end(), record.text.begin(), record.text.end());
  }
  return out;
}

bool WriteClilocFile(const std::string& folder, const std::string& extension, const std::vector<ClilocRecord>& records) {
  return WriteFile(folder, "cliloc." + extension, ClilocBytes(records));
}

const std::vector<ClilocRecord>& SampleEnglishTexts() {
  static const std::vector<ClilocRecord> texts = {
      // Error notices of the login phase.
      {3000005, "That action is not possible right now."},
      {3000006, "A character of that name already exists."},
      {3000007, "This character could not be used. Please choose another."},
      {3000008, "Your character list could not be read. You will be logged out."},
      {3000009, "That character is not available."},
      {3000012, "The server closed the session. Please log in again."},
      {3000013, "Your character is still in the world. Please wait a moment and try again."},
      {3000014, "The server refused the request."},
      {3000015, "The shard you chose is not answering."},
      {3000611, "Your session has ended. You will be logged out."},
      {1062848, "Your account has been closed. You will be logged out."},
      // Login refusals.
      {3000033, "The account name or password is not correct."},
      {3000034, "This account is already in use."},
      {3000035, "This account is blocked."},
      {3000036, "This account has no valid password."},
      {3000037, "The login was refused. You will be logged out."},
      {1043324, "The game room session has ended."},
      {1043325, "The game room has no free seats."},
      {1043326, "The game room could not confirm this account."},
      {1062849, "This account has been suspended for a time."},
      // The server list's column headers and its sort caption; the character list's settings
      // toggle and the box shown while the settings are saved.
      {1044579, "Choose a world"},
      {1044577, "Ping"},
      {1044578, "Loss"},
      {1044580, "Sort by:"},
      {1043323, "Keep my settings on the server"},
      {1043327, "Saving your settings..."},
      // World entry.
      {1062552, "Some data files are missing; parts of the world may not show until they are installed."},
      // Texts with placeholders and a reference, for trying the argument substitution.
      {1042000, "~1_NAME_~ says hello to ~2_TARGET_~."},
      {1042001, "You see: ~#1042002~"},
      {1042002, "a sturdy wooden chest"},
      // Object property lines: a name with its amount, properties with values, a tile name.
      {1050039, "~1_NUMBER~ ~2_ITEMNAME~"},
      {1061170, "strength requirement ~1_val~"},
      {1060658, "~1_val~: ~2_val~"},
      {1042971, "~1_NOTHING~"},
      {1023962, "black pearl"},
      // Speech: a broadcast line and the notice of the GM channel.
      {3000265, "Broadcast: ~1_MSG~"},
      {1074834, "You are now listening to the GM channel."},
      // Item labels: the maker's text and the unidentified mark.
      {1037009, "crafted by"},
      {1038000, "unidentified"},
      // The options window's colour rows.
      {1079810, "Innocent highlight"},
      {1079811, "Tooltip text"},
      // The menubar's captions.
      {3000430, "Map"},
      {3001020, "Paperdoll"},
      {3000431, "Inventory"},
      {3000129, "Journal"},
      {3000130, "Skills"},
      {3000131, "Chat"},
      {3000134, "Help"},
      // The rows of the scene mobile's context menu (3000000 + each row's number).
      {3006103, "Open Paperdoll"},
      {3006104, "Look Closer"},
      {3006105, "Follow"},
      {3006106, "Buy"},
      {3006107, "Sell"},
      {3006123, "Greet"},
  };
  return texts;
}

const std::vector<ClilocRecord>& SampleGermanTexts() {
  static const std::vector<ClilocRecord> texts = {
      {3000033, "Kontoname oder Passwort sind nicht richtig."},
      {3000034, "Dieses Konto wird bereits benutzt."},
      {1042002, "eine stabile Truhe mit Schl\xC3\xBCssel"},
  };
  return texts;
}

// The spells of the demo's spellbook (the first school's 1 to 10): each one's name (3002010 + spell),
// which its icon's tooltip shows, and what it does (1061289 + spell), which the book's tooltip shows
// over it.
const std::vector<ClilocRecord>& SpellTexts() {
  static const std::vector<ClilocRecord> texts = {
      {3002011, "Clumsy"},        {1061290, "Lowers the target's dexterity."},
      {3002012, "Create Food"},   {1061291, "Puts a meal into the caster's pack."},
      {3002013, "Feeblemind"},    {1061292, "Lowers the target's intelligence."},
      {3002014, "Heal"},          {1061293, "Gives the target back some of its hit points."},
      {3002015, "Magic Arrow"},   {1061294, "Shoots a bolt of magic at the target."},
      {3002016, "Night Sight"},   {1061295, "Lets the target see in the dark."},
      {3002017, "Reactive Armor"}, {1061296, "Hurts those who strike the caster."},
      {3002018, "Weaken"},        {1061297, "Lowers the target's strength."},
      {3002019, "Agility"},       {1061298, "Raises the target's dexterity."},
      {3002020, "Cunning"},       {1061299, "Raises the target's intelligence."},
  };
  return texts;
}

// The status window's tooltips, by the value under the pointer.
const std::vector<ClilocRecord>& StatusTooltipTexts() {
  static const std::vector<ClilocRecord> texts = {
      {1061146, "Strength"},      {1061147, "Dexterity"},         {1061148, "Intelligence"},
      {1061149, "Hit Points"},    {1061150, "Stamina"},           {1061151, "Mana"},
      {1061152, "Stat Cap"},      {1061153, "Luck"},              {1061154, "Weight"},
      {1061155, "Damage"},        {1061156, "Gold"},              {1061157, "Followers"},
      {1061158, "Physical Resistance"}, {1061159, "Fire Resistance"}, {1061160, "Cold Resistance"},
      {1061161, "Poison Resistance"},   {1061162, "Energy Resistance"},
  };
  return texts;
}

namespace {

// The tile data's names without their plural marks ("black pearl%s%" is "black pearl").
std::string SingularName(std::string name) {
  for (size_t mark; (mark = name.find('%')) != std::string::npos;) {
    const size_t end = name.find('%', mark + 1);
    name.erase(mark, end == std::string::npos ? std::string::npos : end - mark + 1);
  }
  return name;
}

// The German names of the data set's tiles, by their English names.
const std::map<std::string, std::string>& GermanTileNames() {
  static const std::map<std::string, std::string> names = {
      {"backpack", "Rucksack"},
      {"black pearl", "schwarze Perle"},
      {"candle", "Kerze"},
      {"fountain", "Brunnen"},
      {"leaves", "Laub"},
      {"shirt", "Hemd"},
      {"helm", "Helm"},
      {"spellbook", "Zauberbuch"},
      {"book", "Buch"},
      {"map", "Karte"},
      {"heavy chest", "schwere Truhe"},
      {"vendor stock", "Warenlager"},
      {"mahjong table", "Mahjongtisch"},
      {"horse", "Pferd"},
      {"chair", "Stuhl"},
      {"fireball", "Feuerball"},
      {"folded shirt", "gefaltetes Hemd"},
      {"practice sword", "\xC3\x9C" "bungsschwert"},
      {"spell scroll", "Zauberrolle"},
      {"corpse", "Leiche"},
      {"stone wall", "Steinmauer"},
      {"wooden floor", "Holzboden"},
      {"wooden stairs", "Holztreppe"},
      {"stair landing", "Treppenabsatz"},
      {"table", "Tisch"},
      {"rock", "Felsen"},
      {"adobe wall", "Lehmwand"},
      {"wooden door", "Holzt\xC3\xBCr"},
      {"flagstone floor", "Steinplattenboden"},
      {"tiled roof", "Ziegeldach"},
      {"house sign", "Hausschild"},
      {"house foundation", "Hausfundament"},
      {"house wall", "Hauswand"},
      {"house floor", "Hausboden"},
      {"house door", "Haust\xC3\xBCr"},
      {"teleporter", "Teleporter"},
      {"house stairs", "Haustreppe"},
      {"furnishing", "Einrichtungsst\xC3\xBC" "ck"},
      {"house roof", "Hausdach"},
  };
  return names;
}

// The localised names of every item graphic of the tile data (1020000 + graphic), which a static's
// click, a shop row or an object without the server's property list shows, in English and in
// German.
std::vector<ClilocRecord> TileNames(bool german) {
  std::vector<ClilocRecord> names;
  for (const TileDataItemEntry& tile : DataSetItemTiles()) {
    std::string name = SingularName(tile.name);
    if (german) {
      const auto found = GermanTileNames().find(name);
      if (found == GermanTileNames().end()) continue;
      name = found->second;
    }
    names.push_back({1020000u + tile.graphic, name});
  }
  return names;
}

// The texts, then the tile names the texts do not hold already.
std::vector<ClilocRecord> WithTileNames(std::vector<ClilocRecord> texts, bool german) {
  for (const ClilocRecord& name : TileNames(german)) {
    const bool listed = std::any_of(texts.begin(), texts.end(), [&](const ClilocRecord& r) { return r.number == name.number; });
    if (!listed) texts.push_back(name);
  }
  return texts;
}

}  // namespace

bool WriteSampleClilocFiles(const std::string& folder) {
  std::vector<ClilocRecord> english = WithTileNames(SampleEnglishTexts(), false);
  const std::vector<ClilocRecord>& creation = CharacterCreationTexts();
  english.insert(english.end(), creation.begin(), creation.end());
  english.insert(english.end(), MahjongTexts().begin(), MahjongTexts().end());
  english.insert(english.end(), StatusTooltipTexts().begin(), StatusTooltipTexts().end());
  english.insert(english.end(), SpellTexts().begin(), SpellTexts().end());
  english.insert(english.end(), HelpTexts().begin(), HelpTexts().end());
  for (const auto& [number, text] : HouseDesignTexts()) english.push_back({number, text});
  return WriteClilocFile(folder, "enu", english) && WriteClilocFile(folder, "deu", WithTileNames(SampleGermanTexts(), true));
}

}  // namespace datagen
