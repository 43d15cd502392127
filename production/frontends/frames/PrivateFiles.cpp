// PrivateFiles.cpp: exclusive creation under random names.
#include "PrivateFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace fs = std::filesystem;

namespace {
std::string RandomLetters() {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  // sizeof counts the terminating null: 62 characters make 63 bytes, so the highest index is 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
  std::string letters(6, ' ');
  for (char& letter : letters) letter = Letters[pick(generator)];
  return letters;
}

// A bare file name has an empty parent, which stands for the current folder.
fs::path FolderOf(const fs::path& File) { return File.has_parent_path() ? File.parent_path() : fs::path("."); }
}  // namespace

std::string CannotWrite(const fs::path& Path, int Errno) {
  return "cannot write " + Path.string() + ": " + std::strerror(Errno);
}

int CreatePrivateFile(const fs::path& Final, fs::path& Made, std::string& Error) {
  // Another name on the rare clash; any other failure is the folder's.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Staying in Final's folder keeps the later rename within one directory. For example,
    // out/a.png might get out/.a.png.k3Xb9Q.
    Made = FolderOf(Final) / ("." + Final.filename().string() + "." + RandomLetters());
    // O_EXCL makes open fail with EEXIST when the name is taken, even by a symbolic link, so
    // nothing existing is opened.
    const int fd = open(Made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  Error = CannotWrite(Final, errno);
  Made.clear();
  return -1;
}

TPrivateFolder::TPrivateFolder(const fs::path& Parent) {
  std::string pattern = (Parent.empty() ? fs::path(".") : Parent) / ".ferrolith-XXXXXX";
  // mkdtemp replaces the six X characters in pattern itself, so pattern holds the real name
  // afterwards.
  if (mkdtemp(pattern.data()))
    Path = pattern;
  else
    Why = "cannot make a folder in " + (Parent.empty() ? std::string(".") : Parent.string()) + ": " + std::strerror(errno);
}

TPrivateFolder::~TPrivateFolder() {
  std::error_code ignored;
  // Path stays empty when creation failed, so nothing is removed then. The error_code overload
  // reports a failed removal without throwing from the destructor.
  if (Ok()) fs::remove_all(Path, ignored);
}
