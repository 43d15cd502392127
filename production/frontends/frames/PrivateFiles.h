// PrivateFiles: files and folders made exclusively under names no one else
// uses, beside the file they will become, so a capture's unfinished work
// never meets, overwrites or deletes a file of the user's, and a rename
// puts it in place whole.
#pragma once

#include <filesystem>
#include <string>

// A new file ".NAME.XXXXXX" (random letters) beside Final, created
// exclusively with the usual permissions (0666 less the umask). The open
// descriptor, -1 with Error set when no file can be made there.
int CreatePrivateFile(const std::filesystem::path& Final, std::filesystem::path& Made, std::string& Error);

// "cannot write PATH: REASON" for the errno of a failed call.
std::string CannotWrite(const std::filesystem::path& Path, int Errno);

// A new folder ".ferrolith-XXXXXX" in Parent, only ours, removed with all
// it holds when this goes.
class TPrivateFolder {
 public:
  explicit TPrivateFolder(const std::filesystem::path& Parent);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  bool Ok() const { return !Path.empty(); }
  const std::string& Error() const { return Why; }
  const std::filesystem::path& Where() const { return Path; }

 private:
  std::filesystem::path Path;
  std::string Why;
};
