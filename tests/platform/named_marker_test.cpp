/*
 * Checks when a marker's name counts as taken, by whom, and how a failed creation is reported. The
 * marker directory is one setting for the whole process, so the fixture points it at a temporary
 * folder for each test and restores it afterwards.
 */
#include "platform/named_object.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "support/marker_folder.h"
#include "support/temp_dir.h"

namespace {

class NamedMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetMarkerDirectory(dir.path()); }
  // Runs before dir is destroyed, so the setting doesn't outlast the test's folder.
  void TearDown() override { platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder()); }
  testsupport::TempDir dir;
};

TEST_F(NamedMarkerTest, ExclusiveMarkerRefusesASecondHolder) {
  platform::NamedMarker first, second;
  EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(first.createExclusive("KzClientApp"), platform::MarkerResult::Created);
  EXPECT_TRUE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(second.createExclusive("KzClientApp"), platform::MarkerResult::AlreadyExists);
  // Releasing frees the name at once, and the object refused before can then take it.
  first.release();
  EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(second.createExclusive("KzClientApp"), platform::MarkerResult::Created);
}

TEST_F(NamedMarkerTest, SharedMarkerCountsEarlierHolders) {
  platform::NamedMarker first, second;
  EXPECT_EQ(first.createShared("report"), platform::MarkerResult::Created);
  // The first marker is still in scope, so the name is taken.
  EXPECT_EQ(second.createShared("report"), platform::MarkerResult::AlreadyExists);
  EXPECT_TRUE(platform::NamedMarkerExists("report"));
}

// A marker that cannot be made (no folder, or one that is not a folder) is told apart from one that
// another process holds, with the system's reason.
TEST_F(NamedMarkerTest, MissingFolderFailsCleanly) {
  // The temporary stream closes at the end of this statement, so the file exists before the loop
  // uses it as a folder.
  std::ofstream(dir.file("a file")) << "x";
  const struct {
    std::string folder;
    int error;
  } cases[] = {{dir.file("no/such/folder"), ENOENT}, {dir.file("a file"), ENOTDIR}};
  for (const auto& c : cases) {
    platform::SetMarkerDirectory(c.folder);
    platform::NamedMarker marker;
    EXPECT_EQ(marker.createExclusive("KzClientApp"), platform::MarkerResult::NotMade) << c.folder;
    EXPECT_EQ(marker.failure(), c.error) << c.folder;
    EXPECT_EQ(marker.createShared("report"), platform::MarkerResult::NotMade) << c.folder;
    // With an unusable folder the lookup answers false.
    EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
  }
}

}  // namespace
