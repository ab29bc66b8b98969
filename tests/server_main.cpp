// kz-testserver: a login server and a game server on 127.0.0.1 that play the login sequence with
// one client after another until the program is stopped. Port from the first argument (default
// 7775, the port the generated login.cfg names); the game server listens on the next port.
// "--empty" (before or after the port) sends an empty character list, so the client opens character
// creation at once. "--no-player-update" ends the world entry with the login-complete message, without
// the player's update that most game servers send after it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/login_server.h"

int main(int argc, char** argv) {
  long port = 7775;
  bool emptyList = false, playerUpdate = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--empty") == 0) {
      emptyList = true;
      continue;
    }
    if (std::strcmp(argv[i], "--no-player-update") == 0) {
      playerUpdate = false;
      continue;
    }
    port = std::strtol(argv[i], nullptr, 10);
    if (port <= 0 || port >= 0xFFFF) {
      std::fprintf(stderr, "kz-testserver: bad port %s\n", argv[i]);
      return 2;
    }
  }
  testsupport::LoginFlowServer server(static_cast<uint16_t>(port));
  if (emptyList) server.characters.clear();
  server.playerUpdateAfterEntry = playerUpdate;
  if (!server.listening()) {
    std::fprintf(stderr, "kz-testserver: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  std::printf("kz-testserver: login server on 127.0.0.1:%u, game server on 127.0.0.1:%u\n", server.loginPort(),
              server.gamePort());
  std::fflush(stdout);
  for (;;) {
    server.log.clear();
    server.received.clear();
    bool served = server.serveOneClient(60000, 120000);
    if (!server.log.empty()) std::printf("%s%s", server.log.c_str(), served ? "" : "client left mid-login\n");
    std::fflush(stdout);
  }
}
