/*
 * Passes on the server's update range, or kMaxUpdateRange when the message holds none.
 */
#include "messages/range_message.h"

#include "net/message_codec.h"
#include "world/update_range.h"

void HandleUpdateRange(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t range = kMaxUpdateRange;
  if (!PacketReadU8(message, cursor, range)) range = kMaxUpdateRange;
  SetUpdateRangeFromServer(range, 1);
}
