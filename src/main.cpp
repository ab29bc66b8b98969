// The kz executable: joins the arguments into one command line, runs the client, then the exit list.
#include <string>

#include "platform/process.h"
#include "shell/exit_list.h"
#include "shell/startup.h"
#include "shell/tick.h"

int main(int argc, char** argv) {
  InitTickSource();
  platform::InstallQuitSignals();
  // The arguments only, as the entry point receives them: the program's own path could hold "-r"
  // (a folder such as "my-release") and would then be taken for the base directory option.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  int code = WinMain(commandLine.c_str(), 1);
  RunExitList();
  return code;
}
