// Where the settings files live and how they are replaced. Settings are found along the file
// layer's search paths; a rewrite goes to a temporary file beside the old one that is then renamed
// over it, so a failed write never leaves a settings file half written.
#pragma once

#include <string>

#include "platform/files.h"

// The full path of an existing file found along the search paths; empty when none has it.
std::string FindSettingsFile(const std::string& name);
// Where a new file of this name would be made: the first search path whose folder for it exists.
std::string PathForNewSettingsFile(const std::string& name);
// The whole file read as bytes; false when it cannot be read.
bool ReadSettingsFile(const std::string& path, std::string& bytes);
// True when the file is absent or may be written (its owner-write permission is set).
bool IsSettingsFileWritable(const std::string& path);
// Writes the bytes into path + ".tmp" and renames it over path; on failure path stays untouched, and
// the answer says whether the file could not be opened or the write fell short (a full disk). The file
// keeps its mode; a new one is readable as readers says (see platform::ReplaceFileWhole).
platform::FileReplace WriteSettingsFile(const std::string& path, const std::string& bytes,
                                        platform::NewFileReaders readers = platform::NewFileReaders::Everyone);
// The same, true when the file was replaced.
bool ReplaceSettingsFile(const std::string& path, const std::string& bytes);
// A path the disk had no room for (a settings file or a folder of them): true the first time, so that
// the want of room is told once, not at every write that meets it again, until NoteRoomFound.
bool FirstNoRoomFor(const std::string& path);
// The path was written (or made) again: a later want of room is told anew.
void NoteRoomFound(const std::string& path);
// Adds a search path unless it is already one; false when the file layer refuses it.
bool AddSettingsSearchPath(const std::string& path);
