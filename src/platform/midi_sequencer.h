// The MIDI sequencer the music plays through when a number has no digital track: open a file, play it
// with a notice when it stops, ask whether it plays, close it, and a master volume (0..255).
//
// This platform has no system MIDI device; a software synthesizer (FluidSynth with a General MIDI
// soundfont) stands in for one and is mixed into the sound device's output. Nothing replaces it.
#pragma once

#include <memory>
#include <string>

namespace platform {

class AudioMixer;

class MidiSequencer {
 public:
  virtual ~MidiSequencer() = default;
  virtual bool open(const std::string& path) = 0;
  // Starts the open file; when it reaches its end, the main window gets the music notice (once). A
  // piece closed or played again while its notice is pending gets that notice then, as aborted or
  // superseded.
  virtual bool play() = 0;
  virtual bool playing() const = 0;
  virtual void close() = 0;
  virtual bool hasVolume() const = 0;
  virtual int volume() const = 0;
  virtual void setVolume(int volume) = 0;
};

// The General MIDI soundfont the system sequencer loads.
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A sequencer rendering into `mixer` (the open sound device's when null) with the instruments of
// `soundFont`. Opening fails, as for a missing file, when the file is missing or not a standard MIDI
// file, when the soundfont is missing or unreadable, or when there is no mixer to play into.
std::unique_ptr<MidiSequencer> CreateSoftSynthSequencer(AudioMixer* mixer, const std::string& soundFont);

// The sequencer of the run: the default soundfont, the open sound device.
MidiSequencer& SystemMidiSequencer();

}  // namespace platform
