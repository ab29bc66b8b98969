// A temporary base directory for the settings tests, with the settings put back to their defaults
// before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/login_servers.h"
#include "settings/server_addresses.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "base/file_manager.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "base/text_field.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

// Tests derive from this class or use it directly; an override of SetUp or TearDown must call the
// one here, or settings leak between tests.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseBaseDirectory(m_dir.path());
    ResetSettings();
  }
  void TearDown() override { ResetSettings(); }

  // Static and separate from SetUp so that a test can also call it midway, for example between
  // saving a file and reading it back.
  static void ResetSettings() {
    ResetConfigDefaults();
    ResetConfigReaderState();
    ServerConfigFiles::setEnabled(false);
    ClearLoginServerLists();
    g_chosenShardName.clear();
    g_loginServerFile.clear();
    // The fields from here on are set one by one. Language is not among them, so a test that
    // changes it restores it.
    CopyToField(g_characterName, sizeof g_characterName, "KZ Player");
    CopyToField(g_accountName, sizeof g_accountName, "");
    CopyToField(g_accountPassword, sizeof g_accountPassword, "");
    CopyToField(g_cdRomDataPath, sizeof g_cdRomDataPath, "");
    g_editServerAddress = 0;
    g_editServerPort = 0;
    g_nextLoginKey = 0;
    g_optClientLogin = 0;
    g_optMouseThread = 1;
    g_optAllowWindowResize = 1;
    g_optLastServerID = 0;
    g_optHdUsage = 0;
    CopyToField(g_optFullScreenRes, kOptionTextSize, "640x480");
    CopyToField(g_optGamePlayWindowSize, kOptionTextSize, "640x480");
    // The text and the mode number are two forms of one setting and must agree.
    CopyToField(g_optItemPropsMode, kOptionTextSize, "Follow Mouse");
    g_itemPropsMode = 2;
    g_restartNoticeNeeded = false;
  }

  // Characters chosen so that a per-character copy is in use.
  static void ChooseCharacter(const char* account, const char* shard, const char* character) {
    CopyToField(g_accountName, sizeof g_accountName, account);
    g_chosenShardName = shard;
    CopyToField(g_characterName, sizeof g_characterName, character);
  }

  std::string path(const std::string& name) const { return m_dir.file(name); }

  void writeFile(const std::string& name, const std::string& text) const {
    // Nested names such as Desktop/acct/Shard/Bob/kz.cfg need their folders made first.
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    // Binary mode keeps "\r\n" exactly as given, which the byte comparisons rely on.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string readFile(const std::string& name) const {
    // A missing file reads as empty text; use exists() to tell them apart.
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  testsupport::TempDir m_dir;
};
