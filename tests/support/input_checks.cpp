// Every test program checks the input routing after each event its tests send: who holds the mouse
// and the keys, that the player sees each holder, and what the event cost (shell/input_owners.h). A
// fault fails the test that sent the event, with the report's text, instead of ending the program.
#include <gtest/gtest.h>

#include <string>

#include "shell/input_owners.h"

namespace testsupport {
namespace {

void FailTheRunningTest(const std::string& text) { ADD_FAILURE() << "input check: " << text; }

[[maybe_unused]] const bool g_inputChecksOn = [] {
  SetInputChecks(true);
  SetInputFaultReport(FailTheRunningTest);
  return true;
}();

}  // namespace
}  // namespace testsupport
