#include "platform/midi_sequencer.h"

namespace platform {

namespace {

class NoSequencer final : public MidiSequencer {
 public:
  bool open(const std::string&) override { return false; }
  bool play() override { return false; }
  bool playing() const override { return false; }
  void close() override {}
  bool hasVolume() const override { return false; }
  int volume() const override { return -1; }
  void setVolume(int) override {}
};

}  // namespace

MidiSequencer& SystemMidiSequencer() {
  static NoSequencer sequencer;
  return sequencer;
}

}  // namespace platform
