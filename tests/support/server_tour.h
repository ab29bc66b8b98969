// The tour of server messages kz-testserver plays after the world entry ("--tour"), one step after
// another, each logged as "tour: ...": it queries the client's version (0xBE) and logs the value the
// answer carries; sends the feature flags (0xB9) and orders a walk (0x38), logging every walk request
// until the player stands at the ordered cell or beside it (the client's path ends within one cell
// of an order); steps the player one cell on (0x97); orders the walk back to the entry cell, steps
// the player onto it the same way and sets him there as he entered (0x20), so that the tour ends
// where the player started, by the chest and the other scenes; raises a harmful target cursor (0x6C) and logs the client's cancel
// with the cursor id it carries; then lights the player (0x4E), plays an action on the scene's mobile
// (0x6E), opens that mobile's paperdoll (0x88), sends the player's status (0x11) and shows a sign
// (0x8B).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class ServerTour {
 public:
  static constexpr uint32_t kVersionValue = 0x4B5A7E01;
  static constexpr uint16_t kFeatureFlags = 0x8003;  // the client keeps 0x0003
  // The walk's goal, from the player's cell at the entry: north over open grass.
  static constexpr int kWalkDx = 0, kWalkDy = -4;
  // How the player faces at the entry, as the tour leaves him.
  static constexpr uint8_t kEntryDirection = 2;
  // The client carries out one path order in nineteen; the tour sends that many.
  static constexpr int kPathOrders = 19;
  static constexpr uint32_t kCursorId = 0x00C0FFEE;
  static constexpr uint8_t kCursorFlags = 1;  // harmful
  static constexpr int8_t kLightLevel = 6;
  static constexpr uint16_t kAction = 12;
  // The sign's picture: a framed block of the data set, dark red-brown, with a text area.
  static constexpr uint16_t kSignArt = 9;
  static constexpr const char* kSignText = "Welcome to the docks";
  // The title on the mobile's paperdoll: its name, then what it is.
  static std::string PaperdollTitle();

  enum class Step { NotStarted, Version, Walk, WalkBack, Target, Done };

  // The version query, once the world is entered.
  std::vector<Bytes> afterEntry(std::string& log);
  // The client's version answer and target reply; other messages bring nothing.
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  // After a walk request has moved (or turned) the player the server keeps at x, y facing direction:
  // the request is logged while an ordered walk is on; at its end the server's step follows (x and y
  // move with it), then the walk back is ordered, and at the walk back's end the target cursor is
  // raised.
  std::vector<Bytes> walked(int& x, int& y, uint8_t direction, std::string& log);

  Step step() const { return m_step; }
  // The ordered cell.
  static int goalX();
  static int goalY();

 private:
  std::vector<Bytes> walkOrders(int x, int y, const char* what, std::string& log) const;
  std::vector<Bytes> finale(std::string& log);

  Step m_step = Step::NotStarted;
  int m_walkRequests = 0;
};

}  // namespace testsupport
