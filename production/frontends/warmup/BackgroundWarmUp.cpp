// BackgroundWarmUp.cpp: starting and stopping the helper, and what it does.
#include "BackgroundWarmUp.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Demo.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sLoadReport.h"
#include "window.h"

extern char** environ;

namespace {
// Where cores are short, the show's frames go first.
constexpr int HelperNiceness = 10;
constexpr const char* HelperWindowClass = "FerrolithWarmUp";
constexpr const char* VideoDriverVariable = "SDL_VIDEODRIVER=";
static_assert(std::atomic<uint32_t>::is_always_lock_free, "shared between processes");

TWarmUpShare* MapShare(int Descriptor) {
  void* memory = mmap(nullptr, sizeof(TWarmUpShare), PROT_READ | PROT_WRITE, MAP_SHARED, Descriptor, 0);
  return memory == MAP_FAILED ? nullptr : static_cast<TWarmUpShare*>(memory);
}

// A share of this size in sealed shared memory; -1 when there is none to
// be had.
int MakeShare(int32_t Width, int32_t Height, bool CountsFragments) {
  const int descriptor = memfd_create("ferrolith-warm-up", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) return -1;
  TWarmUpShare* share = nullptr;
  if (ftruncate(descriptor, sizeof(TWarmUpShare)) == 0 && fcntl(descriptor, F_ADD_SEALS, WarmUpShareSeals) == 0)
    share = MapShare(descriptor);
  if (!share) {
    close(descriptor);
    return -1;
  }
  new (share) TWarmUpShare{{0}, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), CountsFragments};
  munmap(share, sizeof(TWarmUpShare));
  return descriptor;
}

// The show's share, when the helper was handed one.
TWarmUpShare* FindShare() {
  struct stat status{};
  if (fcntl(WarmUpShareDescriptor, F_GET_SEALS) != WarmUpShareSeals || fstat(WarmUpShareDescriptor, &status) != 0 ||
      status.st_size != static_cast<off_t>(sizeof(TWarmUpShare)))
    return nullptr;
  return MapShare(WarmUpShareDescriptor);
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
bool WarmUpIn(HWND Window, TWarmUpShare& Share) {
  CreateShowEngineIn(Window, static_cast<int32_t>(Share.Width), static_cast<int32_t>(Share.Height));
  if (!Engine->Ok) return false;
  Engine->D3D->Tools().SetCountFragments(Share.CountsFragments != 0);
  MuteLoadReports();  // the show says what is wrong with its files
  WarmUpShowSetups({true, [&Share] { return Share.NextSetup.fetch_add(1); }});
  return true;
}
}  // namespace

TBackgroundWarmUp::TBackgroundWarmUp(int32_t Width, int32_t Height, bool CountsFragments) {
  const int share = MakeShare(Width, Height, CountsFragments);
  if (share < 0) return;
  Share = MapShare(share);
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
  posix_spawn_file_actions_adddup2(&files, share, WarmUpShareDescriptor);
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
  if (Share && posix_spawn(&helper, program.c_str(), &files, &attributes, arguments, variables.data()) == 0)
    Helper = helper;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  close(share);
}

TBackgroundWarmUp::~TBackgroundWarmUp() {
  if (Helper > 0) {
    kill(Helper, SIGKILL);
    waitpid(Helper, nullptr, 0);
  }
  if (Share) munmap(Share, sizeof(TWarmUpShare));
}

TWarmUpPlan TBackgroundWarmUp::LoadingPlan() const {
  if (Helper <= 0) return {};
  return {false, [share = Share] { return share->NextSetup.fetch_add(1); }};
}

int RunBackgroundWarmUp() {
  // It dies with the show; a show gone before that was arranged (its
  // orphan is adopted by init) wants nothing warmed any more.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() == 1) return 1;
  setpriority(PRIO_PROCESS, 0, HelperNiceness);
  // Started by anything but the show, it has nothing to do.
  TWarmUpShare* share = FindShare();
  if (!share) return 1;
  const auto width = static_cast<int32_t>(share->Width), height = static_cast<int32_t>(share->Height);
  RegisterClassEx(WNDCLASSEX{HelperWindowClass, DefWindowProc, LoadCursor(IDC_ARROW)});
  // Made hidden, and never shown.
  HWND window = CreateWindow(HelperWindowClass, "Ferrolith", 0, 0, 0, width, height);
  if (!window) return 1;
  bool warmed = false;
  try {
    warmed = WarmUpIn(window, *share);
  } catch (...) {
    // The show compiles what it needs for itself.
  }
  ReleaseAll();
  ReleaseWindow(window);
  return warmed ? 0 : 1;
}
