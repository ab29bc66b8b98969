/*
 * Translates between the key names written in settings files and the ids the rest of the settings
 * code works with. Both directions share one constant table in which a row's position is its id:
 * reading scans it for a name, writing indexes it by id. The count constant doubles as the "no
 * such key" id, which ApplyLines tests for and ConfigKeyName turns into an empty name.
 */
#include "settings/config_keys.h"

#include "base/strings.h"

// Rows must stay in the order of the kCfg constants, because FindConfigKey returns the row's
// position and not the number written beside the name. Some callers also rely on neighbours: the
// keys from TranslationServer to TranslationServerSystranDocumentType are tested as one range, and
// so are the highlight colours. The last row has an empty name and lies outside the search.
const ConfigKey ConfigKeyTable[kConfigKeyCount + 1] = {
    {"CdRomDataPath", 0}, {"CacheSize", 1}, {"HdUsage", 2}, {"PlayerName", 3}, {"Password", 4}, {"Sound", 5},
    {"SoundVol", 6}, {"Music", 7}, {"MusicVol", 8}, {"ObscenityFilter", 9}, {"ObsceneWord", 10},
    {"FilterPassword", 11}, {"PageFlip", 12}, {"GDIFullScreen", 13}, {"FrameCounter", 14},
    {"SavePassword", 15}, {"FullScreen", 16}, {"FullScreenRes", 17}, {"GamePlayWindowSize", 18},
    {"UserLanguageCodeString", 19}, {"EditServer", 20}, {"UserCentral", 21}, {"LoginSeed", 22},
    {"ShowIntroAnim", 23}, {"use565", 24}, {"EnableMessenger", 25}, {"KZMessengerPing", 26},
    {"autoLogIn", 27}, {"OrderCacheOnStartup", 28}, {"OrderCache", 29}, {"RememberAcctPW", 30},
    {"GlobalQueue", 31}, {"LoginServerFile", 32}, {"LoginServer", 33}, {"BackupLoginServer", 34},
    {"AcctID", 35}, {"AcctLastName", 36}, {"AcctPassword", 37}, {"NextLoginKey", 38}, {"DefaultChar", 39},
    {"MouseThread", 40}, {"Mouse", 41}, {"UseVerData", 42}, {"SaveJournal", 43}, {"JournalSaveFile", 44},
    {"JournalSaveUnicode", 45}, {"NotorietyQuery", 46}, {"UseCircleTrans", 47}, {"CircleTransRadius", 48},
    {"CircleTransPos", 49}, {"FilterPWOn", 50}, {"Footsteps", 51}, {"ShowTips", 52}, {"LastTip", 53},
    {"CurrentVer", 54}, {"BarkTimeModifier", 55}, {"ScaleBarkTimes", 56}, {"CombatHueColor", 57},
    {"FrameSkipping", 58}, {"AllowPathfind", 59}, {"HoldTabForCombat", 60}, {"OffsetGumps", 61},
    {"AutoArrangeMinimized", 62}, {"UnicodeSpeech", 63}, {"AltKeyModNum", 64}, {"Sound8Bit", 65},
    {"ReverseSpeakers", 66}, {"ChatColorSelfText", 67}, {"ChatColorSelfName", 68}, {"ChatColorOpsText", 69},
    {"ChatColorOpsName", 70}, {"ChatColorMutedText", 71}, {"ChatColorMutedName", 72}, {"ChatColorText", 73},
    {"ChatColorName", 74}, {"ChatColorMenuOption", 75}, {"ChatColorInput", 76},
    {"ChatColorSystemMessage", 77}, {"ChatColorConferenceMenuBackground", 78},
    {"ChatColorCommandMenuBackground", 79}, {"ChatColorUserListBackground", 80},
    {"ChatColorTextBackground", 81}, {"ChatColorInputBackground", 82}, {"ChatColorDialogBackground", 83},
    {"ChatFontNumber", 84}, {"ChatSpaceWidth", 85}, {"ChatAntiAlias", 86}, {"BarkFontNumber", 87},
    {"ProfileColor1", 88}, {"ProfileColor2", 89}, {"HighlightColorInnocent", 90},
    {"HighlightColorFriend", 91}, {"HighlightColorCanAttack", 92}, {"HighlightColorCriminal", 93},
    {"HighlightColorEnemy", 94}, {"HighlightColorMurderer", 95}, {"AssumePlayAsGhost", 96},
    {"UseToolTips", 97}, {"ToolTipFont", 98}, {"ToolTipPreDelay", 99}, {"ToolTipTextColor", 100},
    {"PopupHelpEnabled", 101}, {"PopupHelpPreDelay", 102}, {"PopupHelpTextColor", 103},
    {"PopupHelpTextFont", 104}, {"PopupHelpSticky", 105}, {"PopupHelpPersistant", 106},
    {"PartyMessageColor", 107}, {"CensorFlesh", 108}, {"CensorBlood", 109}, {"CensoredBloodColor", 110},
    {"OmitBlood", 111}, {"TranslationServer", 112}, {"TranslationServerIPAddress", 113},
    {"TranslationServerTranslatorName", 114}, {"TranslationServerSystranNFWMarker", 115},
    {"TranslationServerSystranTopicalGlossaries", 116}, {"TranslationServerSystranDocumentType", 117},
    {"TranslationServerAutomatic", 118}, {"SpamLimit", 119}, {"AllowWindowResize", 120},
    {"FileManagerAddSearchPath", 121}, {"GMHelpQueueLinesPerRequest", 122},
    {"GMHelpQueueMaxCharactersPerLine", 123}, {"ColoredLighting", 124}, {"ShadedFonts", 125},
    {"ClientFirstLaunch", 126}, {"SkillReportDiff", 127}, {"ShowIncomingNames", 128}, {"StatReport", 129},
    {"LastServerID", 130}, {"DarkNights", 131}, {"AlwaysRun", 132}, {"NewbieDesktop", 133},
    {"SaveDesktop", 134}, {"CancelGumpOpen", 135}, {"FilterWeather", 136}, {"Season", 137},
    {"NumPassTries", 138}, {"TreeCanopies", 139}, {"Desolation", 140}, {"CombatMusic", 141},
    {"ClientLogin", 142}, {"ColorOutOfRange", 143}, {"RuntimeDebugMsg", 144}, {"ShiftForContext", 145},
    {"QuestionFlags", 146}, {"DisableMenubar", 147}, {"ItemPropsMode", 148}, {"ItemPropsIcon", 149},
    {"HouseCacheSize", 150}, {"CollectMetrics", 151}, {"ObjectHandles", 152}, {"GuildChatColor", 153},
    {"IgnoreGuildChat", 154}, {"AllianceChatColor", 155}, {"IgnoreAllianceChat", 156},    {"", kConfigKeyCount},
};

int FindConfigKey(std::string_view name) {
  // A blank line, or one that starts with a separator, splits into an empty key. It can match no
  // row, so the scan is skipped.
  if (name.empty()) return kConfigKeyCount;
  for (int id = 0; id < kConfigKeyCount; ++id) {
    // Case doesn't matter when reading, so "soundvol" and "SoundVol" find the same row.
    if (EqualsNoCase(ConfigKeyTable[id].name, name)) return id;
  }
  return kConfigKeyCount;
}

// KeyLine writes the name returned here, so a line that is replaced takes the table's spelling
// whatever the player had typed. An id out of range gives an empty string, never null, which keeps
// the result usable as text.
const char* ConfigKeyName(int id) {
  return id >= 0 && id < kConfigKeyCount ? ConfigKeyTable[id].name : "";
}
