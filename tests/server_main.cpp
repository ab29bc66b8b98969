// kz-testserver: a login server and a game server on 127.0.0.1 that play the login sequence with
// one client after another until the program is stopped. Port from the first argument (default
// 7775, the port the generated login.cfg names); the game server listens on the next port.
// "--empty" (before or after the port) sends an empty character list, so the client opens character
// creation at once. "--no-player-update" ends the world entry with the login-complete message, without
// the player's update that most game servers send after it. The account "refused" is refused (0x82),
// the account "denied" answered with the error notice 0x53 code 1, an account "notice" and a code
// (as "notice6") with the notice of that code; the game server drops the account "dropped" as soon
// as its game log-in (0x91) comes; the account "unanswered" keeps its settings on the server, which
// never answers its log-out request (0xD1);
// a character deletion is answered with the new list (0x86). After the world entry the town's music
// plays (0x6D), the ambient loop starts and the full-scale test tone sounds at the player's cell
// (0x54). Each step is printed on standard output as it happens. A mahjong table stands beside the
// player: a double click opens it, and every table message of the client is logged. A hut stands east of the player; the character list allows context
// menus and property lists: the lists of the objects around are announced (0xDC) and every batched
// request (0xD6) is logged and answered, and the mobile's menu (0xBF 0x13) is answered with its rows
// and the chosen row logged. The deed two cells west asks where a tower shall stand (0x99) and
// the answer raises it where it hides nothing of the scene (else a line says what it would hide); the
// deed's next use takes it down. "--weather" sends rain after the world entry and clears it at the player's
// first step. The player wears a shirt and a hued helm, holds a spellbook (spells 1-10) and a writable
// book, and carries weapon 3568 in the backpack; a cast and a weapon ability choice are logged. The
// paperdoll's request (0x06 with bit 31) is answered with 0x88, the backpack's use with its window
// and the weapon in it (0x24, 0x3C); text commands (0x12, a skill used,
// a spell cast by an old-style client) and the paperdoll's requests (0xD7) are logged. The spellbook's use opens it (0x24
// 0xFFFF, 0x3C); the writable book opens with its pages (0xD4, 0x66), and each page the client writes
// back is logged ("book page N: ...").
// "--panel" opens a server-described panel in the bottom right corner of the game area after the world entry; each of its
// replies is logged in hex and its buttons "Rain", "Snow" and "Clear" are answered with the weather
// and the panel again.
// A vendor stands north-west of the player: a double click opens its buy list, the next its sell
// list, and offers are logged and settled (the goods and the gold change hands); an item dropped on the character north-west of the player
// opens a trade, and its accept or cancel is logged and answered. Every lift, drop and equip is
// answered as a game server does: taken where the player puts it (a like pile grows), or refused
// (0x27) with the reason, the thing back where it was; Evander's corpse opens on a use within reach.
// War mode (0x72) is granted and an attack (0x05) makes its mobile the combatant (0xAA).
// "--ping-echo" sends back every probe of the server list's round-trip measure on 127.0.0.1:12000.
// The chat opens on the client's request (0xB5): the conference "Lobby" with its users; each line
// the client sends (0xB3) is logged and echoed back as the player's conference line. "--gm" sends the
// help queue's count and one call after the world entry and logs the GM's text commands (0x12) in hex.
// The skills request (0x34 kind 5) is answered with a list, each skill lock (0x3A) logged; with
// "--tips" a tip request (0xA7) is answered with the next or previous tip (0xA6).
// "--stored-settings" keeps the settings on the server: the character list's bit 1, a stored
// "macros.txt" after it, each settings file sent back (0xD0) logged.
// "--quest" points the quest arrow at the pool; its click starts a chain of dialogs (a name query,
// a text picker, an item picker, the notice board with four messages, a course map), each step
// logged as it is answered.
// "--house" raises the player's 8 x 8 custom house around it (the player on its floor 1) and opens the
// design tool on it ("house placed, designer opened"); each encoded command the client sends (0xD7)
// is logged with its number, its fields and its bytes ("house command 6 14592 1 0 (25 bytes: ...)");
// the design page's commands act on the design the server keeps and are answered with it (0xD8).
// West of the player the mobile scene plays: a patrol walking and running back, a rider, a monster and
// an animal, a mobile seated on a chair, one that dies every 20 s leaving its dressed corpse and then
// returns, and effects between them ("mobile scene placed", "death sent", "effects sent"); "--still"
// leaves that scene out, so that nothing arrives once the world is entered (a quiet world).
// "--tour" plays a tour of server messages once in the world, each step logged as "tour: ...": a
// version query, the feature flags, an ordered walk, a server step, a target cursor (its cancel
// logged with the cursor id), the player's light, an action, a paperdoll, a status and a sign.
// The menubar's Help (0x9B) is answered with a help menu, a server-described window whose buttons
// are answered with a system line; the paperdoll's Quests (0xD7 50) with the quest log, its Guild
// (0xD7 40) with a line; a paperdoll's profile request (0xB8) with the character's profile, the
// player's own kept as the player writes it. A character made with "--empty" is the one who plays,
// by its name, looks, statistics and skills. Every mobile and item is named as the demo's cast
// gives it (support/demo_cast.h).
// The word "group" said by the player is answered with the group notice (0x39) that groups it with
// the trade partner; a look (0x09) at a mobile is answered with its name as a label, once while
// property lists name the mobiles. Every mobile has its property list and its context menu, and a
// help request (0xB6) is answered with what the object is for, or not at all. "--labels" leaves
// property lists out of the character list, so that a single click on a mobile asks for its label
// (each time).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/carried_items.h"
#include "support/login_server.h"
#include "support/ping_echo.h"
#include "support/skills_tips.h"
#include "support/vendor_trade.h"
#include "support/world_messages.h"

int main(int argc, char** argv) {
  long port = 7775;
  bool emptyList = false, playerUpdate = true, weather = false, panel = false;
  bool pingEcho = false;
  bool gm = false;
  bool tips = false;
  bool quest = false;
  bool house = false;
  bool storedSettings = false;
  bool tour = false;
  bool still = false;
  bool labels = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--empty") == 0) {
      emptyList = true;
      continue;
    }
    if (std::strcmp(argv[i], "--weather") == 0) {
      weather = true;
      continue;
    }
    if (std::strcmp(argv[i], "--gm") == 0) {
      gm = true;
      continue;
    }
    if (std::strcmp(argv[i], "--tips") == 0) {
      tips = true;
      continue;
    }
    if (std::strcmp(argv[i], "--quest") == 0) {
      quest = true;
      continue;
    }
    if (std::strcmp(argv[i], "--house") == 0) {
      house = true;
      continue;
    }
    if (std::strcmp(argv[i], "--stored-settings") == 0) {
      storedSettings = true;
      continue;
    }
    if (std::strcmp(argv[i], "--tour") == 0) {
      tour = true;
      continue;
    }
    if (std::strcmp(argv[i], "--labels") == 0) {
      labels = true;
      continue;
    }
    if (std::strcmp(argv[i], "--still") == 0) {
      still = true;
      continue;
    }
    if (std::strcmp(argv[i], "--panel") == 0) {
      panel = true;
      continue;
    }
    if (std::strcmp(argv[i], "--ping-echo") == 0) {
      pingEcho = true;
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
  testsupport::MahjongTable table;
  server.mahjongTable = &table;
  testsupport::WorldExtras extras;
  server.worldExtras = &extras;
  testsupport::TowerDeed tower;
  server.towerDeed = &tower;
  testsupport::GenericPanel genericPanel;
  if (panel) server.genericPanel = &genericPanel;
  testsupport::VendorTrade vendor;
  server.vendorTrade = &vendor;
  testsupport::CarriedItems carried;
  server.carriedItems = &carried;
  extras.items = &carried;
  vendor.tradeWith(carried);
  testsupport::HelpAndProfiles helpAndProfiles;
  server.helpAndProfiles = &helpAndProfiles;
  testsupport::ChatServer chat;
  chat.gmCall = gm;
  server.chatServer = &chat;
  testsupport::SkillsAndTips skillsAndTips;
  skillsAndTips.answerTips = tips;
  server.skillsAndTips = &skillsAndTips;
  testsupport::QuestChain questChain;
  if (quest) server.questChain = &questChain;
  testsupport::HouseScene houseScene;
  if (house) server.houseScene = &houseScene;
  testsupport::MobileScene mobiles(testsupport::WorldScene::kX, testsupport::WorldScene::kY, testsupport::WorldScene::kZ);
  if (!still) server.mobileScene = &mobiles;
  testsupport::ServerTour serverTour;
  if (tour) server.tour = &serverTour;
  if (emptyList) server.characters.clear();
  server.playerUpdateAfterEntry = playerUpdate;
  server.soundsAfterEntry = true;
  server.weatherAfterEntry = weather;
  server.storedSettings = storedSettings;
  extras.propertyLists = !labels;
  mobiles.announceLists = !labels;
  if (!server.listening()) {
    std::fprintf(stderr, "kz-testserver: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  std::printf("kz-testserver: login server on 127.0.0.1:%u, game server on 127.0.0.1:%u\n", server.loginPort(),
              server.gamePort());
  std::fflush(stdout);
  // Each step's line is printed as it happens (while the servers wait), so that whoever drives the
  // client can wait for it.
  size_t printed = 0;
  testsupport::PingEcho echo(12000);
  std::string echoLog;
  auto printNewLines = [&] {
    if (pingEcho) {
      echo.pump(echoLog);
      std::fputs(echoLog.c_str(), stdout);
      if (!echoLog.empty()) std::fflush(stdout);
      echoLog.clear();
    }
    if (server.log.size() <= printed) return;
    std::fwrite(server.log.data() + printed, 1, server.log.size() - printed, stdout);
    std::fflush(stdout);
    printed = server.log.size();
  };
  server.setPump(printNewLines);
  for (;;) {
    server.log.clear();
    server.received.clear();
    printed = 0;
    serverTour = testsupport::ServerTour{};  // each client gets the whole tour
    bool served = server.serveOneClient(60000, 120000);
    printNewLines();
    if (!served && !server.log.empty()) std::printf("client left mid-login\n");
    std::fflush(stdout);
  }
}
