// program_run.cpp: posix_spawn with the headless drivers, /proc look-ups,
// signals and the wait.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

// Runs one child process per TProgram and reports how it ended. The constructor spawns it and
// keeps its Pid, or -1 when the spawn failed, and the look-ups under /proc and the signals work
// from that number. Wait collects the exit status and sets Reaped, after which the signal methods
// and the destructor leave the number alone, since the system may give it to another process.
// WaitUntil polls a condition between start and Wait. The folder must exist before the constructor
// runs, because it changes into it.
extern char** environ;

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
  std::ifstream file(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TProgram::TProgram(const fs::path& Program, const fs::path& Folder_, const std::vector<std::string>& Arguments,
                   bool OnDisplay)
    : Folder(Folder_) {
  const fs::path errors = Folder / "stderr.txt";
  std::vector<std::string> environment = {OnDisplay ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER=offscreen",
                                          "SDL_AUDIODRIVER=dummy"};
  // No display: no dialog or message box can wait for a click.
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable = *entry;
    const bool display = variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=");
    // An inherited SDL_VIDEODRIVER is dropped in both modes, so the choice made above is the only
    // one the program sees.
    if (!variable.starts_with("SDL_VIDEODRIVER=") && (OnDisplay || !display)) environment.emplace_back(variable);
  }
  std::vector<char*> envp, argv{const_cast<char*>(Program.c_str())};
  // The pointers are taken once the list is complete: a vector that grows moves its strings and
  // would leave them dangling.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (const std::string& argument : Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC empties a file left by an earlier run in the same folder.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's own pid its group id, so kill(-Pid) reaches its group and not the
  // test.
  posix_spawnattr_setpgroup(&attributes, 0);
  // The child inherits the working directory, so ours changes just around the spawn.
  const fs::path here = fs::current_path();
  fs::current_path(Folder);
  if (posix_spawn(&Pid, Program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) Pid = -1;
  fs::current_path(here);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

TProgram::~TProgram() {
  if (Started() && !Reaped) {
    kill(-Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
}

bool TProgram::HasOpen(const fs::path& File) const {
  std::error_code error;
  const fs::path wanted = fs::weakly_canonical(File, error);
  // Entries under fd are links to the open files, with resolved absolute targets. If the process
  // is gone, the listing is empty and the answer false.
  for (const fs::directory_entry& descriptor :
       fs::directory_iterator("/proc/" + std::to_string(Pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(descriptor.path(), unreadable) == wanted) return true;
  }
  return false;
}

bool TProgram::Running() const {
  if (!Started() || Reaped) return false;
  siginfo_t info{};
  // WNOWAIT: look without reaping, so Wait still sees the end.
  return waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::vector<pid_t> TProgram::Children() const {
  std::vector<pid_t> children;
  std::istringstream listed(ReadText("/proc/" + std::to_string(Pid) + "/task/" + std::to_string(Pid) + "/children"));
  for (pid_t child = 0; listed >> child;) children.push_back(child);
  return children;
}

void TProgram::Signal(int Number) const {
  // With Pid at -1, kill would address every process we may signal, hence the check.
  if (Started() && !Reaped) kill(Pid, Number);
}

void TProgram::SignalGroup(int Number) const {
  if (Started() && !Reaped) kill(-Pid, Number);
}

TRun TProgram::Wait() {
  TRun run;
  if (!Started()) return run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  // 0 means still running; any other result ends the loop.
  while (waitpid(Pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-Pid, SIGKILL);
      waitpid(Pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Reaped = true;
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  run.Errors = ReadText(Folder / "stderr.txt");
  return run;
}

bool WaitUntil(const TProgram& Program, const std::function<bool()>& Condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (Program.Running() && std::chrono::steady_clock::now() < deadline) {
    if (Condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool WaitForLoading(const TProgram& Program, const fs::path& Archive) {
  return WaitUntil(Program, [&] { return Program.HasOpen(Archive); });
}

bool WaitForLoadingDone(const TProgram& Program, const fs::path& Archive) {
  // Opening must be seen first, or a program that has not opened the archive yet would count as
  // done.
  return WaitForLoading(Program, Archive) && WaitUntil(Program, [&] { return !Program.HasOpen(Archive); });
}

TRun RunProgram(const fs::path& Program, const fs::path& Folder, const std::vector<std::string>& Arguments) {
  return TProgram(Program, Folder, Arguments).Wait();
}

void ProgramFolderTest::SetUp() {
  // The pid keeps test processes running in parallel out of each other's folders.
  Folder = fs::temp_directory_path() / ("ferrolith-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(Folder);
  fs::create_directories(Folder);
}

void ProgramFolderTest::TearDown() { fs::remove_all(Folder); }

fs::path ProgramFolderTest::LoneProgram() {
  const fs::path copy = Folder / "ferrolith";
  fs::copy_file(FERROLITH_PROGRAM, copy);
  return copy;
}

void ProgramFolderTest::CopyBeside(const char* Name) {
  fs::copy_file(fs::path(FERROLITH_BUILD_DIR) / Name, Folder / Name);
}
