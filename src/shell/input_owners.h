// One owner of input, kept by the routing. The mouse is held only from a press to its release (or
// while a drag its holder carries on past the release goes on, see Gump::keepsMouseUnpressed), and
// only by a gump the player sees; the keys go only to a gump the player sees (IsGumpShown, CanHoldKeys:
// the one answer to what the player sees, which the routing and the checks share). Whatever hides a
// window (closes, minimizes or folds it, turns its page) lets go of what its parts hold as it hides
// them (LetGoOfHiddenPartsOf). Every input event of the main window (a window message, a button press
// or release, a character, the per-step hover) runs inside an InputEvent: at its start, at its end
// and wherever the routing is about to act on a holder, it lets go of one the player no longer sees,
// in every build: the net under those paths.
//
// With the checks on (the sanitizer build, and every test program, which turns them on as it loads),
// each holder that net finds is a fault of the path that hid it, reported as the net finds it, before
// it mends it; and the end of each outermost event also looks at what it left: who holds the mouse
// and the keys, that each is a gump the player sees, that a holder with no button down carries a drag
// on, and that the event took no more processor time than an input may. A fault goes to the fault
// report: by default its text on the error output and the end of the process (a test program reports
// it as a failure of the test that ran the event). Then, in every build, a holder with no button down
// that carries no drag on lets the mouse go: the next press goes where the player points.
#pragma once

#include <cstdint>
#include <string>

class Gump;

class InputEvent {
 public:
  // `what` names the event in a report (a string that outlives the event).
  explicit InputEvent(const char* what);
  ~InputEvent();
  InputEvent(const InputEvent&) = delete;
  InputEvent& operator=(const InputEvent&) = delete;

 private:
  const char* m_what;
  uint64_t m_startCpu = 0;
  bool m_outermost = false;
};

// Lets go of the mouse and the keys held by gumps the player no longer sees (the net; see above).
void LetGoOfHiddenHolders();
// Lets go of the mouse once no button is held, unless its holder carries a drag on past the release.
void LetGoOfUnpressedHolder();

// The gump a right press went to. The press ends with the right release, or with the focus lost
// (the release then goes to another program): the gump is told when the release did not reach it,
// whoever held the mouse meanwhile.
void NoteRightPressHolder(Gump* gump);
void EndRightPress(const Gump* releasedTo);

void SetInputChecks(bool on);
using InputFaultReport = void (*)(const std::string& text);
// Null puts back the default report.
void SetInputFaultReport(InputFaultReport report);
