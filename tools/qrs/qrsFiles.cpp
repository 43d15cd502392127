// qrsFiles: whole-file reads and temp-file-plus-rename writes.
#include "qrsFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reads whole files into memory and replaces files through a temporary one that is renamed only
// after writing and closing succeed. Fault adds the text of errno to a message, so it has to run
// before another call can change errno.
struct FileCloser {
  void operator()(std::FILE* File) const { std::fclose(File); }
};

std::string Fault(const std::string& Path, const std::string& What) { return Path + ": " + What + " (" + std::strerror(errno) + ")"; }

bool WriteAll(int Descriptor, std::span<const uint8_t> Bytes) {
  // A write may take only part of the bytes: if 4 of 10 go out, the span shrinks to the last 6 and
  // the loop goes on.
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(Descriptor, Bytes.data(), Bytes.size());
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) return false;
    Bytes = Bytes.subspan(static_cast<size_t>(Written));
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& Path, std::vector<uint8_t>& Bytes, std::string& Error) {
  Bytes.clear();
  const std::unique_ptr<std::FILE, FileCloser> File(std::fopen(Path.c_str(), "rb"));
  if (!File) {
    Error = Fault(Path, "cannot open");
    return false;
  }
  struct stat Info {};
  // Opening a folder for reading can succeed, so it is caught here. The message skips Fault
  // because errno says nothing useful.
  if (fstat(fileno(File.get()), &Info) == 0 && S_ISDIR(Info.st_mode)) {
    Error = Path + ": is a folder, not a file";
    return false;
  }
  uint8_t Chunk[65536];
  size_t Got = 0;
  while ((Got = std::fread(Chunk, 1, sizeof Chunk, File.get())) > 0) Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(File.get())) {
    Error = Fault(Path, "cannot read");
    return false;
  }
  return true;
}

bool ReplaceFileContents(const std::string& Path, std::span<const uint8_t> Bytes, std::string& Error) {
  // mkstemp overwrites the X characters in place, so Temporary then holds the real name for unlink
  // and rename.
  std::string Temporary = Path + ".XXXXXX";
  const int Descriptor = ::mkstemp(Temporary.data());
  if (Descriptor < 0) {
    Error = Fault(Path, "cannot create a temporary file beside it");
    return false;
  }
  // mkstemp makes the file private; the result is an ordinary data file.
  const bool Written = ::fchmod(Descriptor, 0644) == 0 && WriteAll(Descriptor, Bytes);
  // close runs even after a failed write and may change errno, so the first cause is saved.
  const int SavedErrno = errno;
  const bool Closed = ::close(Descriptor) == 0;
  if (!Written || !Closed) {
    if (!Written) errno = SavedErrno;
    Error = Fault(Path, "cannot write");
    ::unlink(Temporary.c_str());
    return false;
  }
  if (::rename(Temporary.c_str(), Path.c_str()) != 0) {
    Error = Fault(Path, "cannot replace");
    ::unlink(Temporary.c_str());
    return false;
  }
  return true;
}
