// BackgroundWarmUp.cpp: starting and stopping the helper, and what it does.
#include "BackgroundWarmUp.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Demo.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "window.h"

extern char** environ;

namespace {
// The driver compiles for the formats of the back buffer and the targets,
// which are the show's; their size plays no part in it.
constexpr int32_t HelperSize = 64;
// Where cores are short, the show's frames go first.
constexpr int HelperNiceness = 10;
constexpr const char* HelperWindowClass = "FerrolithWarmUp";
constexpr const char* VideoDriverVariable = "SDL_VIDEODRIVER=";

// The show's environment (the driver's cache settings among it), with
// SDL's video driver made the one the show's window was made with: the
// window's planes are part of what the driver compiles for.
std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, VideoDriverVariable, std::strlen(VideoDriverVariable)) != 0)
      environment.emplace_back(*entry);
  if (const std::string driver = VideoDriverName(); !driver.empty())
    environment.push_back(VideoDriverVariable + driver);
  return environment;
}

// The helper's body once it has its window.
bool WarmUpIn(HWND Window) {
  CreateShowEngineIn(Window, HelperSize, HelperSize);
  if (!Engine->Ok) return false;
  WarmUpEveryShowSetup();
  return true;
}
}  // namespace

TBackgroundWarmUp::TBackgroundWarmUp() {
  std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> variables;
  for (std::string& variable : environment) variables.push_back(variable.data());
  variables.push_back(nullptr);
  // This very program, whatever its path, with nothing from outside on its
  // command line.
  std::string program = "/proc/self/exe", helperSwitch = BackgroundWarmUpSwitch;
  char* arguments[] = {program.data(), helperSwitch.data(), nullptr};

  // Nothing to read, and nothing in the show's output: the benchmark's
  // report goes to stdout. Errors still reach stderr.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Ctrl+C and the like end it as they end any program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t helper = -1;
  if (posix_spawn(&helper, program.c_str(), &files, &attributes, arguments, variables.data()) == 0) Helper = helper;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
}

TBackgroundWarmUp::~TBackgroundWarmUp() {
  if (Helper <= 0) return;
  kill(Helper, SIGKILL);
  waitpid(Helper, nullptr, 0);
}

int RunBackgroundWarmUp() {
  // It dies with the show; a show gone before that was arranged (its
  // orphan is adopted by init) wants nothing warmed any more.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() == 1) return 1;
  setpriority(PRIO_PROCESS, 0, HelperNiceness);
  RegisterClassEx(WNDCLASSEX{HelperWindowClass, DefWindowProc, LoadCursor(IDC_ARROW)});
  // Made hidden, and never shown.
  HWND window = CreateWindow(HelperWindowClass, "Ferrolith", 0, 0, 0, HelperSize, HelperSize);
  if (!window) return 1;
  bool warmed = false;
  try {
    warmed = WarmUpIn(window);
  } catch (...) {
    // The show compiles what it needs for itself.
  }
  ReleaseAll();
  ReleaseWindow(window);
  return warmed ? 0 : 1;
}
