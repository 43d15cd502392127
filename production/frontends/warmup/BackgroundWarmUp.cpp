// BackgroundWarmUp.cpp: starting and stopping the helper, and what it does.
#include "BackgroundWarmUp.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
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
// The descriptor the helper finds the shared counter at, and the seals
// that tell it from anything else a descriptor of that number could be.
constexpr int SharedCounterDescriptor = 3;
constexpr int SharedCounterSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW;
constexpr size_t SharedCounterSize = sizeof(std::atomic<uint32_t>);
static_assert(std::atomic<uint32_t>::is_always_lock_free, "shared between processes");

std::atomic<uint32_t>* MapCounter(int Descriptor) {
  void* memory = mmap(nullptr, SharedCounterSize, PROT_READ | PROT_WRITE, MAP_SHARED, Descriptor, 0);
  return memory == MAP_FAILED ? nullptr : static_cast<std::atomic<uint32_t>*>(memory);
}

// A counter at 0 in sealed shared memory; -1 when there is none to be had.
int MakeSharedCounter() {
  const int descriptor = memfd_create("ferrolith-warm-up", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) return -1;
  if (ftruncate(descriptor, SharedCounterSize) != 0 || fcntl(descriptor, F_ADD_SEALS, SharedCounterSeals) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// The show's counter, when the helper was handed one.
std::atomic<uint32_t>* FindSharedCounter() {
  if (fcntl(SharedCounterDescriptor, F_GET_SEALS) != SharedCounterSeals) return nullptr;
  return MapCounter(SharedCounterDescriptor);
}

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
  // Without the show's counter, every setup.
  std::atomic<uint32_t> alone{0};
  std::atomic<uint32_t>* shared = FindSharedCounter();
  WarmUpEveryShowSetup(shared ? shared : &alone);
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
  const int counter = MakeSharedCounter();
  if (counter >= 0) posix_spawn_file_actions_adddup2(&files, counter, SharedCounterDescriptor);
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
  // Mapped first: the helper must not find setups the show meant to take.
  if (counter >= 0) NextSetup = MapCounter(counter);
  if (posix_spawn(&helper, program.c_str(), &files, &attributes, arguments, variables.data()) == 0) Helper = helper;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (counter >= 0) close(counter);
  if (Helper > 0) ShareLoadingWarmUp(NextSetup);
}

TBackgroundWarmUp::~TBackgroundWarmUp() {
  if (Helper > 0) {
    ShareLoadingWarmUp(nullptr);
    kill(Helper, SIGKILL);
    waitpid(Helper, nullptr, 0);
  }
  if (NextSetup) munmap(NextSetup, SharedCounterSize);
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
