// Diagnostic reports, error boxes and the allocation wrappers. Only a fatal report reaches the user:
// a message box, then the orderly end of the process.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

constexpr size_t kReportTextMax = 2047;

void InitReportFacility();
void CloseReportFacility();
// Number of other running clients found holding the "report" marker when the facility opened.
int GetReportInstanceCount();

[[noreturn]] void ReportFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportPlain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteReport(const char* prefix, const char* format, va_list args);

// The last formatted report (always terminated, at most kReportTextMax characters).
const char* GetLastReportText();

void* MemAlloc(size_t size);
void MemFree(void* pointer);
// Shows the out-of-memory box and ends the process with code 1; installed by InitClient.
[[noreturn]] void OnOutOfMemory();
void InstallOutOfMemoryHandler();

// An OK box; with fatal set the process ends through the exit list with code 1, else returns 0.
int ShowErrorBox(const char* text, const char* caption, bool fatal);
int ShowErrorBoxWide(const char16_t* text, const char16_t* caption, bool fatal);

// The text console the report facility keeps: 25 lines of 80 cells (character, attribute 7).
struct TextConsole {
  unsigned char cells[25 * 80 * 2];
  int column;
  int line;
  bool scroll;
  int mode;
};
void InitTextConsole();
void SetTextConsoleMode(int mode);
void ConsolePutChar(char character);
const TextConsole* GetTextConsole();
