#include "net/message_budget.h"

#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "platform/clock.h"

MessageCostWatch g_messageCostWatch = nullptr;

MessageCostMeter::MessageCostMeter(const uint8_t* message) : m_watch(g_messageCostWatch) {
  if (m_watch == nullptr) return;
  // Read now: the handler may end the connection whose buffer holds the message.
  m_id = message[0];
  m_length = IsVariablePacket(m_id) ? ReadLE16(message + 1) : FixedPacketLength(m_id);
  m_start = platform::ThreadCpuMs();
}

MessageCostMeter::~MessageCostMeter() {
  if (m_watch != nullptr) m_watch(m_id, m_length, platform::ThreadCpuMs() - m_start);
}
