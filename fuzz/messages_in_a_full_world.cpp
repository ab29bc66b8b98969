// Every server message kind in the world a player has (fuzz/full_world.h: containers open with their items, a
// crowd in view saying lines, server windows, the paperdoll, the journal, the menubar). Each input is one
// message of any kind the dispatch table handles (the log-in road's left out, fuzz/game_socket_fixture.h),
// handed to the game socket as the framer hands it on; then one game step draws the frame after it through
// the real frame path. The message and the frame are each held to the input budget (fuzz/input_budget.h):
// 50 ms of CPU and 64 MB in the release build, whatever the message's bytes.
//
// An input is the message's id byte (an id without a handler picks one by its value) and then its bytes after
// the id: a fixed message takes its length from the table (zeros past the input), a variable one everything
// that follows, up to the 65,535 bytes a length can say. The seeds (fuzz/seeds/full_world.py) give every kind
// at its largest size, aimed at the world's objects and windows.
#include <cstddef>
#include <cstdint>

#include "full_world.h"
#include "world_objects_fixture.h"

namespace {
fullworld::FullWorld* g_world = nullptr;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    g_world = new fullworld::FullWorld;
    g_world->setUp();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  g_world->feed(data, size);
  fuzzworld::CheckLinks();
  g_world->restore();
  return 0;
}
