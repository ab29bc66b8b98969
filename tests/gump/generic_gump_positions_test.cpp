// The places the server's windows were left at: a type opens where the last window of its type (or of
// its master type) was dragged, and nothing is remembered after the positions are cleared.
#include <gtest/gtest.h>

#include "gump/generic_gump_positions.h"

namespace {

class GenericGumpPositionsTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearGenericGumpPositions(); }
};

TEST_F(GenericGumpPositionsTest, TypesNamingOneMasterShareOnePlace) {
  struct Step {
    enum { Master, Remember } kind;
    uint32_t type;
    int a, b;
  };
  const Step steps[] = {
      {Step::Remember, 3, 10, 20},   // before any master: its own place
      {Step::Master, 7, 5, 0},
      {Step::Master, 8, 5, 0},
      {Step::Remember, 7, 100, 120},  // dragged: stored under master 5
      {Step::Remember, 8, 140, 160},  // the other of the master: the same place, replaced
  };
  for (const Step& s : steps) {
    if (s.kind == Step::Master) SetGenericGumpMaster(s.type, static_cast<uint32_t>(s.a));
    else RememberGenericGumpPosition(s.type, static_cast<int16_t>(s.a), static_cast<int16_t>(s.b));
  }
  struct Expect {
    uint32_t type;
    int x, y;
  };
  const Expect expected[] = {{3, 10, 20}, {5, 140, 160}, {7, 140, 160}, {8, 140, 160}, {9, -1, -1}};
  for (const Expect& e : expected) {
    const GenericGumpPosition p = LookupGenericGumpPosition(e.type);
    EXPECT_EQ(p.x, e.x) << e.type;
    EXPECT_EQ(p.y, e.y) << e.type;
    EXPECT_EQ(p.third, -1) << e.type;
  }
}

TEST_F(GenericGumpPositionsTest, ANewMasterReplacesTheOldOne) {
  SetGenericGumpMaster(7, 5);
  SetGenericGumpMaster(7, 6);
  RememberGenericGumpPosition(7, 1, 2);
  EXPECT_EQ(LookupGenericGumpPosition(6).x, 1);
  EXPECT_EQ(LookupGenericGumpPosition(5).x, -1);
}

}  // namespace
