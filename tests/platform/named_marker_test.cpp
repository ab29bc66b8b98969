#include "platform/named_object.h"

#include <gtest/gtest.h>

#include "support/marker_folder.h"
#include "support/temp_dir.h"

namespace {

class NamedMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetMarkerDirectory(dir.path()); }
  void TearDown() override { platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder()); }
  testsupport::TempDir dir;
};

TEST_F(NamedMarkerTest, ExclusiveMarkerRefusesASecondHolder) {
  platform::NamedMarker first, second;
  EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(first.createExclusive("KzClientApp"), platform::MarkerResult::Created);
  EXPECT_TRUE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(second.createExclusive("KzClientApp"), platform::MarkerResult::AlreadyExists);
  first.release();
  EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
  EXPECT_EQ(second.createExclusive("KzClientApp"), platform::MarkerResult::Created);
}

TEST_F(NamedMarkerTest, SharedMarkerCountsEarlierHolders) {
  platform::NamedMarker first, second;
  EXPECT_EQ(first.createShared("report"), platform::MarkerResult::Created);
  EXPECT_EQ(second.createShared("report"), platform::MarkerResult::AlreadyExists);
  EXPECT_TRUE(platform::NamedMarkerExists("report"));
}

TEST_F(NamedMarkerTest, MissingFolderFailsCleanly) {
  platform::SetMarkerDirectory(dir.file("no/such/folder"));
  platform::NamedMarker marker;
  EXPECT_EQ(marker.createExclusive("KzClientApp"), platform::MarkerResult::Failed);
  EXPECT_FALSE(platform::NamedMarkerExists("KzClientApp"));
}

}  // namespace
