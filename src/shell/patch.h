// The patch applier run before start-up: the launcher leaves its pending work in "patpat.def" in the
// current folder and starts the client; the client waits for the launcher to end, carries the
// commands out, deletes the file and starts the launcher again in its own place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "patpat.def" can be read in the current folder.
bool PatchFileExists();
// Applies "patpat.def" (deleted whatever happens). True when the launcher was started in the client's
// place; false when start-up should go on (no file, an empty or too large one, a launcher that
// cannot be started).
bool ApplyPatchCommands();
// Waits for the launcher ("kz.exe" beside the executable) to end, ending it after 15 ticks; true
// when none is left running.
bool WaitForLauncherExit();

// One command line of "patpat.def"; false when it names no known command or its arguments do not
// parse (nothing is done then). The files a command names must lie inside the current folder: any
// other path is refused with a report, and nothing is done.
bool RunPatchCommand(const std::string& line);

// Replaces the target by the source: renamed over it (on another file system the source is copied
// beside the target, checked and renamed over it, then removed). A missing target moves nothing; a
// failure leaves the target as it was. False when nothing was replaced.
bool MoveAndReplaceFile(const std::string& target, const std::string& source);
// Gives every "verinfo" entry of the name the number; the rest of the file is kept as it was. Written
// through a temporary; false when the file cannot be read or written or no entry has the name.
bool ChangePatchNumber(const std::string& verinfoPath, const std::string& name, long number);

// The waits of the launcher watch, shortened by tests.
struct PatchTiming {
  uint32_t tickMs = 1000;         // between looks at the launcher, 15 of them
  uint32_t endPollMs = 100;       // after ending it, 99 looks at most
  uint32_t markerPauseMs = 5000;  // when its marker is still there
};
extern PatchTiming g_patchTiming;
// Where the launcher watch looks for the launcher's processes by their executable's name: every
// process of the machine. Tests narrow it to the processes they started, so that a run beside them
// neither delays nor ends theirs.
extern std::vector<int> (*g_launcherProcesses)(const std::string& name);
