// A MIDI sequencer that opens any file and plays it until told otherwise, keeping the names of the
// files it opened: the music heard by tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/midi_sequencer.h"

namespace testsupport {

struct RecordingSequencer : platform::MidiSequencer {
  bool open(const std::string& path) override {
    opened.push_back(std::filesystem::path(path).filename().string());
    return true;
  }
  bool play() override { return isPlaying = true; }
  bool playing() const override { return isPlaying; }
  void close() override { isPlaying = false; }
  bool hasVolume() const override { return true; }
  int volume() const override { return level; }
  void setVolume(int v) override { level = v; }
  // The file opened last, "" before any.
  std::string last() const { return opened.empty() ? "" : opened.back(); }

  std::vector<std::string> opened;
  bool isPlaying = false;
  int level = 77;
};

}  // namespace testsupport
