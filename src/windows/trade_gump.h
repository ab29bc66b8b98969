// The secure trade window between the player and another player: a view of each side's offer
// container with an accept box, and both names. The player's own box never changes by itself: a
// click asks the server, and the server's answer sets both boxes. The server opens, updates and
// closes the window (0x6F).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class ContainerGump;
class ToggleControl;

class TradeGump : public Gump {
 public:
  // name: the partner's name from the message, or null for none (the window then has none to show).
  TradeGump(WorldObject* partner, uint32_t ownContainer, uint32_t partnerContainer, const char* name);

  bool isTradeGump() const override { return true; }
  bool isDisposable() const override { return false; }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;

  // The server's accept states: the player's box and the partner's.
  void setAcceptStates(bool own, bool partner);
  // The offer views while they and their containers live (null otherwise).
  ContainerGump* ownView() const;
  ContainerGump* partnerView() const;
  ToggleControl* ownBox() const;
  ToggleControl* partnerBox() const;
  const std::string& partnerName() const { return m_name; }

 protected:
  void onDestroy() override;

 private:
  ContainerGump* makeView(uint32_t containerSerial, int x, int y);
  void drawNames();

  std::string m_name;
  ContainerGump* m_ownView = nullptr;
  ContainerGump* m_partnerView = nullptr;
  ToggleControl* m_ownBox = nullptr;
  ToggleControl* m_partnerBox = nullptr;
  bool m_pressed = false;
};

// The trade window showing a container as one of its offers, or null.
TradeGump* FindTradeGump(uint32_t containerSerial);
// Server 0x6F.
void HandleSecureTrade(const uint8_t* message);
