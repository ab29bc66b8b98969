// The kz executable: joins the arguments into one command line, runs the client, then ends the program.
#include <string>

#include "platform/process.h"
#include "base/exit_list.h"
#include "shell/startup.h"
#include "base/tick.h"

int main(int argc, char** argv) {
  InitTickSource();
  platform::InstallQuitSignals();
  platform::CheckLeaksAtEnd();
  // The arguments alone, without the program's path: the options are found by searching the text, and
  // a path such as "/opt/x-run/kz" would otherwise read as the "-r" option.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  EndProgram(WinMain(commandLine.c_str(), 1));
}
