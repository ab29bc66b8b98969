// Graphic effects the server asks for, and the effect sequence that records them, sounds and mobile
// actions while the server builds one.
#pragma once

#include <cstdint>
#include <vector>

// The fields of one effect, in the server's order; locations are x | y << 16.
struct EffectFields {
  int type = 0;  // 0 moving, 1 lightning, 2 fixed at a location, 3 fixed on an object
  // Serials of the source and target mobiles (0 when they are not mobiles: the locations count).
  uint32_t source = 0;
  uint32_t target = 0;
  uint16_t graphic = 0;
  uint32_t sourceLocation = 0;
  int sourceZ = 0;
  uint32_t targetLocation = 0;
  int targetZ = 0;
  uint8_t speed = 0, duration = 0, third = 0, fourth = 0, fixedDirection = 0, explode = 0;
  uint32_t hue = 0, renderMode = 0;
};

// A queue of typed records (7 mobile action, 8 sound, others effects) played in order, the whole
// run repeated repeatCount times.
class EffectSequence {
 public:
  struct Record {
    int type;
    std::vector<uint8_t> bytes;
  };
  void append(int type, const uint8_t* bytes, int length);
  // Starts playback at a record; the sequence deletes itself when the last run ends.
  void playRecord(int record);
  bool empty() const { return m_records.empty(); }
  const std::vector<Record>& records() const { return m_records; }
  int repeatCount = 0;

 private:
  std::vector<Record> m_records;
};

// Set while the server's effect sequence is being recorded, into g_recordingSequence.
extern bool g_isSequencing;
extern EffectSequence* g_recordingSequence;
// The sequence playing, or null.
extern EffectSequence* g_playingSequence;

// Creates the effect of server message 0x70 (hue and render mode 0), or records it while sequencing.
void DispatchGraphicEffect(const EffectFields& effect);
// The same for messages 0xC0 and 0xC7, with hue and render mode.
void DispatchEffect(const EffectFields& effect);

// Stand-in until the effect objects (moving, lightning, fixed) and the sequence's timed playback of
// the mobiles issue replace these bodies: the last effect created is kept here so that its fields
// can be seen, and playback runs the records at once.
extern EffectFields g_lastDispatchedEffect;
extern int g_dispatchedEffectCount;
