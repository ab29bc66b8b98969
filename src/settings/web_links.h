// Web links: web addresses open in the user's browser, started as a new process from the command
// the system registers for opening web pages, with the address in place of the document argument.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Longest command line a launch takes.
constexpr size_t kBrowserCommandLineMax = 259;

// The open command cut at its first blank followed by "%1" in double quotes, then a blank and the
// address. False (and nothing built) when the result would pass kBrowserCommandLineMax.
bool BuildBrowserCommandLine(std::string_view openCommand, std::string_view url, std::string& commandLine);
// The words of a command line; double quotes group blanks and are removed.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts the command line in the folder (the current one when empty): the process id, or -1.
int LaunchProcess(const std::string& commandLine, const std::string& folder);
// Opens the address in the browser: the process id, or -1 when no browser could be started.
int OpenUrlInBrowser(const std::string& url, const std::string& folder);
// Whether the last failed start failed because of its working folder.
bool LastLaunchFailedOnFolder();
// Opens the address; on failure shows "Web browser not found!" unless the folder was at fault.
// 1 on success, else 0.
int OpenUrl(const std::string& url);
