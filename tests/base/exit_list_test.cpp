#include "base/exit_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ran;

void First() { g_ran.push_back("first"); }
void Second() { g_ran.push_back("second"); }
void Late() { g_ran.push_back("late"); }
void RegistersLate() {
  g_ran.push_back("third");
  RegisterTeardown("late", Late);
}

TEST(ExitList, RunsTeardownsInReverseOrderOfRegistration) {
  g_ran.clear();
  RegisterTeardown("first", First);
  RegisterTeardown("second", Second);
  RegisterTeardown("third", RegistersLate);
  EXPECT_EQ(RegisteredTeardowns(), (std::vector<std::string>{"first", "second", "third"}));
  RunExitList();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"third", "late", "second", "first"}));
  EXPECT_TRUE(RegisteredTeardowns().empty());
}

}  // namespace
