#include "shell/input_owners.h"

#include <cstdio>
#include <cstdlib>

#include "base/validity.h"
#include "gump/gump.h"
#include "platform/clock.h"
#include "settings/input_state.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_INPUT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KZ_INPUT_SANITIZED 1
#endif

#if defined(KZ_INPUT_SANITIZED)
// The sanitizers with the fuzzer's coverage run the client's code up to 55 times slower than the
// release build (the fuzz targets' measure, fuzz/input_budget.h).
constexpr uint64_t kBuildSlowdown = 60;
bool g_inputChecks = true;
#else
constexpr uint64_t kBuildSlowdown = 1;
bool g_inputChecks = false;
#endif
constexpr uint64_t kInputBudgetMicroseconds = 50'000;

int g_eventDepth = 0;
// The outermost event running now and whether its opening let-go is running, for the reports of the
// holders the let-go finds.
const char* g_runningEvent = nullptr;
bool g_eventOpening = false;

LiveRef<Gump> g_rightPressHolder;

// The processor time one input event may take before the check reports it: 50 ms of the release
// build, scaled in the sanitizer build by its slowdown.
constexpr uint64_t kInputEventBoundMicroseconds = kInputBudgetMicroseconds * kBuildSlowdown;

void ReportToErrorOutput(const std::string& text) {
  std::fprintf(stderr, "KZ: input check: %s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

InputFaultReport g_report = ReportToErrorOutput;

std::string Named(const Gump* gump) {
  return KZ_IS_VALID(gump) ? std::string("the ") + gump->typeName() : std::string("a gump that is gone");
}

// The let-go found a holder the player does not see: whatever hid it (a window closed, minimized or
// folded, a page turned, a part made inactive) did not let go of it as it hid it. The routing lets go
// now in every build; with the checks on, the fault is reported first, so that the test whose event
// (or whose message or step since the last event) hid the holder fails, whichever predicate the
// let-go and the checks share.
void ReportHiddenHolder(const Gump* holder, bool keys) {
  if (!g_inputChecks) return;
  std::string when = g_runningEvent == nullptr   ? std::string("outside any input")
                     : g_eventOpening            ? std::string("before ") + g_runningEvent + " (hidden since the input before it)"
                                                 : std::string("during ") + g_runningEvent;
  g_report(when + ": " + (keys ? "the keys went to " : "the mouse was held by ") + Named(holder) +
           ", which the player does not see, and what hid it did not let go");
}

[[maybe_unused]] const bool g_hiddenHoldersWatched = [] {
  SetHiddenHolderWatch(ReportHiddenHolder);
  return true;
}();

// What the checks find in the holders now (empty when nothing is wrong).
std::string InputOwnerFaults() {
  std::string faults;
  const auto add = [&faults](const std::string& fault) { faults += (faults.empty() ? "" : "; ") + fault; };
  if (Gump* holder = g_mouseCaptureGump) {
    if (!IsGumpShown(holder)) {
      add("the mouse is held by " + Named(holder) + ", which the player does not see");
    } else if (!g_leftButtonDown && !g_rightButtonDown && !holder->keepsMouseUnpressed()) {
      add("the mouse is held by " + Named(holder) + " with no button down and no drag going on");
    }
  }
  if (Gump* holder = g_keyboardFocusGump) {
    if (!CanHoldKeys(holder)) add("the keys go to " + Named(holder) + ", which the player does not see");
  }
  return faults;
}

}  // namespace

void LetGoOfHiddenHolders() {
  ReleaseHiddenCapture();
  ReleaseHiddenFocus();
}

void LetGoOfUnpressedHolder() {
  Gump* const holder = g_mouseCaptureGump;
  if (!holder || g_leftButtonDown || g_rightButtonDown) return;
  if (KZ_IS_VALID(holder) && holder->keepsMouseUnpressed()) return;
  g_mouseCaptureGump = nullptr;
}

InputEvent::InputEvent(const char* what) : m_what(what) {
  m_outermost = g_eventDepth++ == 0;
  if (!m_outermost) return;
  g_runningEvent = what;
  g_eventOpening = true;
  LetGoOfHiddenHolders();
  g_eventOpening = false;
  if (g_inputChecks) m_startCpu = platform::ThreadCpuMicroseconds();
}

InputEvent::~InputEvent() {
  --g_eventDepth;
  if (!m_outermost) return;
  LetGoOfHiddenHolders();
  g_runningEvent = nullptr;
  if (g_inputChecks) {
    std::string faults = InputOwnerFaults();
    const uint64_t spent = platform::ThreadCpuMicroseconds() - m_startCpu;
    if (spent > kInputEventBoundMicroseconds) {
      faults += (faults.empty() ? "" : "; ") + std::string("it took ") + std::to_string(spent / 1000) +
                " ms of processor time, more than the " + std::to_string(kInputEventBoundMicroseconds / 1000) +
                " ms an input may take";
    }
    if (!faults.empty()) g_report(std::string("after ") + m_what + ": " + faults);
  }
  LetGoOfUnpressedHolder();
}

void NoteRightPressHolder(Gump* gump) { g_rightPressHolder = gump; }

void EndRightPress(const Gump* releasedTo) {
  Gump* const holder = g_rightPressHolder.get();
  g_rightPressHolder = nullptr;
  if (holder && holder != releasedTo) holder->onRightPressLost();
}

void SetInputChecks(bool on) { g_inputChecks = on; }
void SetInputFaultReport(InputFaultReport report) { g_report = report ? report : ReportToErrorOutput; }
