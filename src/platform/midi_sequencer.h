// The MIDI sequencer the music plays through when a number has no digital track: open a file, play it
// with a notice when it stops, ask whether it plays, close it, and a master volume (0..255).
#pragma once

#include <string>

namespace platform {

class MidiSequencer {
 public:
  virtual ~MidiSequencer() = default;
  virtual bool open(const std::string& path) = 0;
  // Starts the open file; when it stops, the main window gets the music notice.
  virtual bool play() = 0;
  virtual bool playing() const = 0;
  virtual void close() = 0;
  virtual bool hasVolume() const = 0;
  virtual int volume() const = 0;
  virtual void setVolume(int volume) = 0;
};

// Stand-in until a software synthesizer plays the files through the mixer: every open fails, as for a
// missing file, so the music falls back to silence.
MidiSequencer& SystemMidiSequencer();

}  // namespace platform
