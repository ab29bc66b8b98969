// The kz executable: joins the arguments into one command line, runs the client, then the exit list.
#include <string>

#include "platform/process.h"
#include "shell/exit_list.h"
#include "shell/startup.h"
#include "shell/tick.h"

int main(int argc, char** argv) {
  InitTickSource();
  platform::InstallQuitSignals();
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i) commandLine += ' ';
    commandLine += argv[i];
  }
  int code = WinMain(commandLine.c_str(), 1);
  RunExitList();
  return code;
}
