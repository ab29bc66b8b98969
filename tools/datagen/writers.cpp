// The list of format writers that make up the data set. Each format adds its writer here.
#include "datagen/course_overview.h"
#include "datagen/dataset.h"
#include "datagen/def_files.h"
#include "datagen/desktop_file.h"
#include "datagen/entitled_def.h"
#include "datagen/figures.h"
#include "datagen/installation.h"
#include "datagen/key_store_file.h"
#include "datagen/kz_cfg.h"
#include "datagen/login_cfg.h"
#include "datagen/help_files.h"
#include "datagen/macro_files.h"
#include "datagen/multi_data.h"
#include "datagen/animinfo.h"
#include "datagen/anim_data.h"
#include "datagen/art.h"
#include "datagen/body_tables.h"
#include "datagen/char_data.h"
#include "datagen/lights.h"
#include "datagen/midi_music.h"
#include "datagen/sounds.h"
#include "datagen/textures.h"
#include "datagen/cliloc.h"
#include "datagen/character_creation.h"
#include "datagen/fonts.h"
#include "datagen/front_end_files.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "datagen/iff.h"
#include "datagen/palette.h"
#include "datagen/radar_data.h"
#include "datagen/word_lists.h"
#include "datagen/house_tables.h"
#include "datagen/terrain_area.h"
#include "datagen/tiledata.h"

namespace datagen {

// Runs the format writers one after another on the same folder and folds their results into one
// flag. The calls here share nothing but the folder path, and each gives back only a bool, so a
// false result says that some writer failed but not which one. A failure neither ends the run nor
// removes what was already written, so the folder can then hold a partial set.
bool WriteDataSet(const std::string& folder) {
  bool ok = true;
  // The &= evaluates its right side whatever ok already holds; with && and ok on the left, the
  // first failure would skip the writers after it. Once ok is false it stays false, since false &
  // true is false.
  ok &= WriteTextFile(folder, "README.txt", "Synthetic data set for the KZ client, made by kz-datagen.\n");
  ok &= WriteMinimalInstallation(folder);
  ok &= WriteSampleMultiFiles(folder);
  ok &= WriteDefFiles(folder);
  ok &= WriteConfigFile(folder);
  ok &= WriteLoginServerFile(folder);
  ok &= WriteFeatureMaskFile(folder, {0x08, 0x01});
  ok &= WriteCourseOverviewFile(folder);
  ok &= WriteHuesFile(folder);
  ok &= WritePaletteFile(folder);
  ok &= WriteAnimInfoFile(folder);
  ok &= WriteSampleArt(folder);
  ok &= WriteTerrainArea(folder);
  ok &= WriteTileDataFile(folder);
  ok &= WriteSampleTextures(folder);
  ok &= WriteSampleLights(folder);
  ok &= WriteAnimDataFile(folder);
  ok &= WriteSampleGumpArt(folder);
  ok &= WriteSampleClilocFiles(folder);
  ok &= WriteSampleLanguageFiles(folder);
  ok &= WriteAsciiFontsFile(folder);
  ok &= WriteUnicodeFontFiles(folder);
  ok &= WriteFrontEndFiles(folder);
  ok &= WriteCharacterCreationData(folder);
  // Covers two files and tries both, so one false here can mean that either or both of them
  // failed.
  ok &= WriteWordListFiles(folder);
  ok &= WriteHouseTables(folder);
  ok &= WriteBodyTableFiles(folder);
  ok &= WriteSampleFigures(folder);
  ok &= WriteCharDataFiles(folder);
  ok &= WriteDefaultDesktopFile(folder);
  ok &= WriteSampleSounds(folder);
  ok &= WriteSampleDigitalMusic(folder);
  ok &= WriteSampleMidiMusic(folder);
  ok &= WriteRadarColoursFile(folder);
  ok &= WriteKeyNamesFile(folder);
  ok &= WriteSampleMacrosFile(folder);
  ok &= WriteHelpIndexFile(folder);
  ok &= WriteKeyStoreFile(folder);
  // True only if each call above returned true.
  return ok;
}

}  // namespace datagen
