/*
 * Formats reports into one shared text buffer and decides from the flags of the call whether the
 * user sees a box. The variadic functions store their flags in the facility and go on to
 * WriteReport, which opens the facility on first use; ReportFatal then ends the process. Beside
 * this stand a text console kept in memory, wrappers for malloc and free, and the error boxes. The
 * state is process-wide and has no lock, so reports must not overlap across threads.
 */
#include "base/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/dialog.h"
#include "platform/named_object.h"
#include "base/exit_list.h"
#include "base/validity.h"

namespace {

constexpr unsigned kFlagBox = 0x08;
constexpr unsigned kFlagFatal = 0x20;

struct ReportFacility {
  bool opened = false;
  bool closed = false;
  int instanceCount = 0;
  char text[kReportTextMax + 1] = {};
  unsigned flags = 0;
  platform::NamedMarker mutex;
};

// Built on the first call, so a report made during static initialisation finds it ready.
ReportFacility& Facility() {
  static ReportFacility facility;
  return facility;
}

std::unique_ptr<TextConsole> g_console;

void OpenFacility() {
  ReportFacility& f = Facility();
  f.opened = true;
  // The marker is held for the life of the process so that every later client counts this one.
  if (!f.mutex.held()) {
    platform::MarkerResult result = f.mutex.createShared("report");
    // The marker only tells whether it existed already, so the count is 0 or 1 however many
    // clients run.
    f.instanceCount = result == platform::MarkerResult::AlreadyExists ? 1 : 0;
  }
  InitTextConsole();
}

void Report(unsigned flags, const char* prefix, const char* format, va_list args) {
  // WriteReport reads the flags from the facility, so they are set first; a direct call to
  // WriteReport runs with those of the last report.
  Facility().flags = flags;
  WriteReport(prefix, format, args);
}

}  // namespace

void InitReportFacility() {
  if (!Facility().opened) OpenFacility();
}

void CloseReportFacility() { Facility().closed = true; }

int GetReportInstanceCount() { return Facility().instanceCount; }

const char* GetLastReportText() { return Facility().text; }

void WriteReport(const char* prefix, const char* format, va_list args) {
  ReportFacility& f = Facility();
  if (!prefix && !format) return;
  f.text[0] = '\0';
  if (format) std::vsnprintf(f.text, sizeof f.text, format, args);
  f.text[kReportTextMax] = '\0';
  if (!f.opened) OpenFacility();
  // Both bits are needed: 63 has 0x20 and 0x08 and shows the box, 31 lacks 0x20, and 21 (0x15)
  // lacks both.
  if ((f.flags & kFlagFatal) && (f.flags & kFlagBox)) {
    platform::ShowMessageBox(f.text, prefix ? prefix : "", platform::BoxIcon::None);
  }
}

void ReportFatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(63, "fatal: ", format, args);
  va_end(args);
  // A fatal stop is a failure: the process ends with code 1, so a script or launcher that started
  // the client sees it did not end well.
  EndProgram(1);
}

void ReportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(31, "error: ", format, args);
  va_end(args);
}

void ReportMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(21, "message: ", format, args);
  va_end(args);
}

void ReportPlain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(21, "", format, args);
  va_end(args);
}

void* MemAlloc(size_t size) { return std::malloc(size); }

void MemFree(void* pointer) {
  // A pointer that IsLivePointer rejects is ignored instead of reaching free.
  if (!IsLivePointer(pointer)) return;
  std::free(pointer);
}

void OnOutOfMemory() {
  platform::ShowMessageBox(
      "There is not enough memory to continue execution.  If you do not have virtual memory enabled, this "
      "could be the problem. Otherwise, you may be low on disk space, or may need to increase the amount of "
      "space allocated for virtual memory.",
      "Out of memory", platform::BoxIcon::None);
  EndProgram(1);
}

// operator new calls this handler when it fails; as OnOutOfMemory does not return, the allocation
// is not retried.
void InstallOutOfMemoryHandler() { std::set_new_handler([] { OnOutOfMemory(); }); }

int ShowErrorBox(const char* text, const char* caption, bool fatal) {
  platform::ShowMessageBox(text ? text : "", caption ? caption : "", platform::BoxIcon::None);
  if (fatal) EndProgram(1);
  return 0;
}

int ShowErrorBoxWide(const char16_t* text, const char16_t* caption, bool fatal) {
  platform::ShowMessageBoxWide(text ? std::u16string(text) : std::u16string(),
                               caption ? std::u16string(caption) : std::u16string(), platform::BoxIcon::None);
  if (fatal) EndProgram(1);
  return 0;
}

void InitTextConsole() {
  if (g_console) return;
  g_console = std::make_unique<TextConsole>();
  std::memset(g_console.get(), 0, sizeof(TextConsole));
  for (int i = 0; i < 25 * 80; ++i) ConsolePutChar(' ');
  g_console->column = 0;
  g_console->line = 0;
}

void SetTextConsoleMode(int mode) {
  InitTextConsole();
  g_console->mode = mode;
  if (mode == 1) g_console->scroll = false;
  if (mode == 2) g_console->scroll = true;
}

void ConsolePutChar(char character) {
  if (!g_console) InitTextConsole();  // a write before the facility opened makes the console first
  TextConsole& c = *g_console;
  if (character == '\n') {
    c.column = 0;
    ++c.line;
  } else {
    unsigned char* cell = &c.cells[(c.line * 80 + c.column) * 2];
    cell[0] = static_cast<unsigned char>(character);
    cell[1] = 7;
    if (++c.column > 79) {
      c.column = 0;
      ++c.line;
    }
  }
  if (c.line >= 25) {
    if (c.scroll) {
      std::memmove(c.cells, c.cells + 160, 24 * 160);
      std::memset(c.cells + 24 * 160, 0, 160);
      c.line = 24;
    } else {
      // Without scrolling, output starts again at the top, over the old text.
      c.line = 0;
    }
    c.column = 0;
  }
}

const TextConsole* GetTextConsole() { return g_console.get(); }
