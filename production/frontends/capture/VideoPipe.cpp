// VideoPipe.cpp: spawning ffmpeg and feeding it.
#include "VideoPipe.h"

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

// Runs external programs without a shell and streams captured frames into ffmpeg through a pipe.
// The TVideoPipe constructor spawns the child with the pipe's read end as its standard input and
// keeps the write end. WriteFrame converts and pushes one picture at a time, blocking while the
// pipe is full. Finish closes the input, which tells ffmpeg that the video is complete, and then
// collects its exit status.
extern char** environ;

namespace {
// Spawns Program with its standard input from InputFd (-1: inherited), in
// a process group of its own: an interrupt from the terminal (or a signal
// to our group) is ours to handle, and we let ffmpeg finish its file.
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Arguments, int InputFd) {
  // These pointers borrow from Program and Arguments, which must stay unchanged until posix_spawn
  // returns. The list has to end in a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& argument : Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on standard input does not inherit close-on-exec, so it survives into the
  // program while the original pipe descriptors close.
  if (InputFd >= 0) posix_spawn_file_actions_adddup2(&actions, InputFd, STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  // posix_spawn returns the error number itself instead of setting errno.
  const int error = posix_spawn(&child, Program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : -1;
}

bool WaitSucceeded(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child ended by a signal counts as failed, as does a nonzero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

std::string FindProgram(const std::string& Name) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const size_t colon = directories.find(':');
    // Without a colon the substring runs to the end, so the last directory is tried too. An empty
    // entry leaves the bare name, looked up in the current folder.
    const std::filesystem::path candidate = std::filesystem::path(directories.substr(0, colon)) / Name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return {};
}

bool RunProgram(const std::string& Program, const std::vector<std::string>& Arguments) {
  const pid_t child = Spawn(Program, Arguments, -1);
  return child > 0 && WaitSucceeded(child);
}

TVideoPipe::TVideoPipe(const std::string& Ffmpeg, const std::string& Path, uint32_t Width, uint32_t Height,
                       uint32_t Fps) {
  int fds[2];
  // Close-on-exec matters for the write end: if ffmpeg held a copy, it would never see the end of
  // its input and Finish would wait forever.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // A pipe ffmpeg leaves early must fail our write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments = {
      "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba",
      "-s", std::to_string(Width) + "x" + std::to_string(Height), "-r", std::to_string(Fps), "-i", "-",
      "-c:v", "libx264", "-pix_fmt", "yuv420p", Path};
  Child = Spawn(Ffmpeg, arguments, fds[0]);
  // Once our read end is gone, a write fails as soon as ffmpeg has exited.
  close(fds[0]);
  if (Child <= 0) {
    close(fds[1]);
    return;
  }
  Input = fds[1];
}

TVideoPipe::~TVideoPipe() { Finish(); }

bool TVideoPipe::WriteFrame(const std::vector<D3DCOLOR>& Pixels) {
  if (Input < 0) return false;
  Rgba.resize(Pixels.size() * 4);
  for (size_t i = 0; i < Pixels.size(); ++i) {
    // The word 0x80204060 becomes the bytes 20 40 60 FF: the source alpha is dropped and each
    // pixel is opaque.
    Rgba[i * 4 + 0] = static_cast<uint8_t>(Pixels[i] >> 16);
    Rgba[i * 4 + 1] = static_cast<uint8_t>(Pixels[i] >> 8);
    Rgba[i * 4 + 2] = static_cast<uint8_t>(Pixels[i]);
    Rgba[i * 4 + 3] = 0xFF;
  }
  const uint8_t* at = Rgba.data();
  size_t left = Rgba.size();
  while (left > 0) {
    // A pipe may take only part of a frame, so the loop goes on from the first unwritten byte.
    const ssize_t written = write(Input, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool TVideoPipe::Finish() {
  // Closing must come before waiting, since ffmpeg reads until its input ends.
  if (Input >= 0) close(Input);
  Input = -1;
  if (Child <= 0) return false;
  const bool succeeded = WaitSucceeded(Child);
  // Forgetting the child keeps the destructor from waiting again after an explicit Finish; a
  // repeated call returns false.
  Child = -1;
  return succeeded;
}
