// Which kind of run a test is in: the headless runs name SDL's dummy video driver, the Xvfb runs a
// display of their own.
#pragma once

namespace testsupport {

// True when the run names a display and no dummy video driver.
bool RunHasDisplay();

}  // namespace testsupport
