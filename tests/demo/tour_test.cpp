// The tour of server messages README command 1 plays (kz-testserver --tour): the walks it orders, the
// target cursor it raises, which Escape cancels as a player would (the server hears the cancel), then
// the windows it opens: the scene mobile's paperdoll and the sign, each judged as the player sees it
// (demo_road.h) and closed by a right click.
#include <gtest/gtest.h>

#include "demo/demo_road.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "support/login_server.h"
#include "support/server_tour.h"

namespace {

using namespace demo;

TEST(DemoTourTest, TheTargetCursorIsCancelledAndTheTourWindowsReadAndClose) {
  testsupport::LoginFlowServer server;
  testsupport::ServerTour tour;
  server.tour = &tour;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The walks there and back are the client's own; the cursor comes at their end.
  steps.push_back({"the target cursor", nullptr, [] { return g_targeting; }, nullptr});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the target cancelled",
                   [mark] {
                     *mark = HeardCount();
                     Key(platform::kVkEscape, u'\x1b');
                   },
                   [mark] { return HeardSince(*mark, 0x6C) && !g_targeting; }, nullptr});
  AddTypedWindowSteps(steps, "the sign", "sign gump", nullptr);
  AddTypedWindowSteps(steps, "the mobile's paperdoll", "paperdoll gump", nullptr);
  Report(RunRoad(server, std::move(steps)));
}

}  // namespace
