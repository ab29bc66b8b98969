// The file layer: base directory, search paths and open files.
#pragma once

#include <string>

// The base directory the command line names ("-r" and a directory), else the program's folder.
std::string BaseDirectoryFromCommandLine(const char* commandLine);
// Sets the base directory from the command line ("-r" and a directory) or the program's folder.
bool InitFileManager(const char* commandLine);
void ShutdownFileManager();
// The base directory with a trailing separator.
const char* GetBaseDirectory();
