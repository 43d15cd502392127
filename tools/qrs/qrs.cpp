// qrs: lists, extracts and packs resource archives, so the show's art can be
// looked at and changed without the asset generator. Reads through the same
// TqorResource the show uses; writes through the archive writer. Every file
// it writes appears complete or not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qorResource.h"
#include "qrsArchiveWriter.h"
#include "qrsFiles.h"

namespace {

// Runs one of several archive commands picked from a table: main matches the first argument
// against the rows and calls that row's function with the remaining arguments. Each command checks
// its own arguments before touching a file, then works through the archive reader or writer. Fail
// and UsageError print one message and return the matching exit status, so a caller can report and
// leave in a single return statement.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Run receives the arguments after the command name and returns the exit status of the process.
struct TqrsCommand {
  std::string_view Name;
  std::string_view Synopsis;
  std::string_view Help;
  int (*Run)(std::span<const std::string_view> Arguments);
};

// Kinds by file extension, both ways: pack picks the kind, extract the extension.
struct TqrsKindExtension {
  std::string_view Extension;
  uint8_t Kind;
};
constexpr TqrsKindExtension KindExtensions[] = {
    {".bmp", 1},
    {".jpg", 2},
    {".jpeg", 2},
};
constexpr uint8_t PlainDataKind = 3;
constexpr std::string_view PlainDataExtension = ".bin";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "qrs: %s\n", Message.c_str());
  return ExitFailure;
}

int UsageError(const std::string& Message) {
  std::fprintf(stderr, "qrs: %s (see qrs --help)\n", Message.c_str());
  return ExitUsage;
}

// Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 letters, pass
// through untouched.
std::string LowerAscii(std::string Text) {
  for (char& c : Text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return Text;
}

// The extension is lowered before the lookup, so PHOTO.JPEG gives kind 2, while a file without an
// extension falls through to plain data.
uint8_t KindOfFile(const std::filesystem::path& File) {
  const std::string Extension = LowerAscii(File.extension().string());
  for (const TqrsKindExtension& Row : KindExtensions) {
    if (Row.Extension == Extension) return Row.Kind;
  }
  return PlainDataKind;
}

std::string_view ExtensionOfKind(uint8_t Kind) {
  for (const TqrsKindExtension& Row : KindExtensions) {
    if (Row.Kind == Kind) return Row.Extension;
  }
  return PlainDataExtension;
}

// Names come from the archive, so show them without letting odd bytes loose on the terminal.
std::string Printable(std::string_view Name) {
  std::string Shown;
  for (const char c : Name) {
    // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
    // (they are too large).
    if (c >= 0x20 && c < 0x7F) {
      Shown += c;
    } else {
      char Escaped[8];
      // The cast stops sign extension: byte 0xE9 prints as \xE9 and not as \xFFFFFFE9. The result
      // is four characters plus the terminator, which fits the buffer.
      std::snprintf(Escaped, sizeof Escaped, "\\x%02X", static_cast<unsigned char>(c));
      Shown += Escaped;
    }
  }
  return Shown;
}

// Opens the archive for reading; a missing file, a wrong signature or an
// impossible item count become the message.
bool OpenArchive(TqorResource& Resource, const std::string& Path, std::string& Error) {
  // Opening can fail in two ways, by returning false with ErrorText set or by throwing. Both end
  // up here as false plus Error, so the commands need only one check.
  try {
    if (Resource.Open(Path)) return true;
    Error = Path + ": " + Resource.ErrorText;
  } catch (const EqorFileOpenError& Failure) {
    Error = Failure.what();
  }
  return false;
}

int RunList(std::span<const std::string_view> Arguments) {
  if (Arguments.size() != 1) return UsageError("list takes one ARCHIVE");
  const std::string Path(Arguments[0]);
  TqorResource Resource;
  std::string Error;
  if (!OpenArchive(Resource, Path, Error)) return Fail(Error);
  // Collected first, so a damaged archive prints the message and no half listing.
  std::vector<std::string> Lines;
  char Line[160];
  std::snprintf(Line, sizeof Line, "%-40s %4s %10s %10s %s", "name", "kind", "size", "packed", "compressed");
  Lines.emplace_back(Line);
  TqorResourceItem Item;
  Resource.Rewind();
  // Nothing in the body moves ItemIndex, so the walk relies on ReadNextHeader to advance it.
  while (Resource.ItemIndex < Resource.ItemCount) {
    if (!Resource.ReadNextHeader(Item)) return Fail(Path + ": " + Resource.ErrorText);
    std::snprintf(Line, sizeof Line, "%-40s %4u %10u %10u %s", Printable(Item.Name()).c_str(), unsigned{Item.Kind}, Item.Size,
                  Item.PackedSize, Item.Compressed != 0 ? "yes" : "no");
    Lines.emplace_back(Line);
  }
  for (const std::string& Shown : Lines) std::printf("%s\n", Shown.c_str());
  return 0;
}

int RunExtract(std::span<const std::string_view> Arguments) {
  std::vector<std::string_view> Positional;
  std::string Output;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    if (Arguments[i] == "-o") {
      if (i + 1 == Arguments.size()) return UsageError("-o needs a FILE");
      // Taking the value here also steps over it, so a FILE that starts with a dash is accepted
      // after -o. If -o is repeated, the last one wins.
      Output = Arguments[++i];
    } else if (Arguments[i].starts_with('-')) {
      return UsageError("unknown option " + std::string(Arguments[i]));
    } else {
      Positional.push_back(Arguments[i]);
    }
  }
  if (Positional.size() != 2) return UsageError("extract takes ARCHIVE and NAME");
  const std::string Path(Positional[0]);
  TqorResource Resource;
  std::string Error;
  if (!OpenArchive(Resource, Path, Error)) return Fail(Error);
  TqorResourceItem Item;
  if (!Resource.ReadByName(Positional[1], Item)) return Fail(Path + ": " + Resource.ErrorText);
  // An empty value given to -o counts as no -o at all and leads to the default name.
  if (Output.empty()) {
    // The stored name becomes a file name in the current folder; a name that
    // would lead elsewhere (or cannot be a file name) needs an explicit -o.
    const std::string Name = Item.Name();
    // The explicit length 2 keeps the NUL in the search set; built from the literal alone, the
    // view would end after the slash.
    if (Name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      return Fail(Path + ": item \"" + Printable(Name) + "\" cannot be used as a file name; choose one with -o");
    }
    // The extension is added even to odd names, so an item called \"..\" becomes the ordinary file
    // name \"...bin\".
    Output = Name + std::string(ExtensionOfKind(Item.Kind));
  }
  if (!ReplaceFileContents(Output, Item.Bytes(), Error)) return Fail(Error);
  return 0;
}

int RunPack(std::span<const std::string_view> Arguments) {
  bool Compress = false;
  std::vector<std::string_view> Positional;
  // Options may stand anywhere among the names, and a single --compress applies to every file,
  // including those listed before it.
  for (const std::string_view Argument : Arguments) {
    if (Argument == "--compress") {
      Compress = true;
    } else if (Argument.starts_with('-')) {
      return UsageError("unknown option " + std::string(Argument));
    } else {
      Positional.push_back(Argument);
    }
  }
  if (Positional.size() < 2) return UsageError("pack takes ARCHIVE and at least one FILE");
  std::vector<TqorArchiveEntry> Entries;
  std::string Error;
  // The first positional is the archive and the rest are inputs. All inputs are read into memory
  // before WriteArchive runs, so one unreadable file leaves an existing archive as it was.
  for (const std::string_view File : std::span(Positional).subspan(1)) {
    const std::filesystem::path FilePath(File);
    TqorArchiveEntry Entry;
    // Only the last extension is dropped: art/title.v2.bmp is stored as title.v2 with kind 1.
    Entry.Name = FilePath.stem().string();
    Entry.Kind = KindOfFile(FilePath);
    Entry.Compress = Compress;
    if (!ReadWholeFile(std::string(File), Entry.Data, Error)) return Fail(Error);
    Entries.push_back(std::move(Entry));
  }
  if (!WriteArchive(std::string(Positional[0]), Entries, Error)) return Fail(Error);
  return 0;
}

// Dispatch and both help texts read this table, so a new command needs only a new row. The kinds
// named in the help strings are written by hand and must be kept in step with KindExtensions.
constexpr TqrsCommand Commands[] = {
    {"list", "qrs list ARCHIVE",
     "Prints one line per item: name, kind (1 bitmap, 2 JPEG, 3/4 data), size,\n"
     "packed size and whether it is stored compressed.\n",
     RunList},
    {"extract", "qrs extract ARCHIVE NAME [-o FILE]",
     "Writes the bytes of item NAME (matched without regard to case), inflated,\n"
     "to FILE. Without -o the file is the item's name plus .bmp for kind 1, .jpg\n"
     "for kind 2 and .bin for any other kind, in the current folder.\n",
     RunExtract},
    {"pack", "qrs pack ARCHIVE [--compress] FILE...",
     "Writes a new ARCHIVE holding the FILEs in the order given. Each item is\n"
     "named after its file without folder and extension (at most 40 bytes; two\n"
     "names equal without regard to case are refused). Kind from the extension:\n"
     ".bmp 1, .jpg/.jpeg 2, anything else 3. --compress stores every item as a\n"
     "zlib stream.\n",
     RunPack},
};

void PrintHelp() {
  std::printf("qrs: lists, extracts and packs resource archives (.qrs)\n\nUsage:\n");
  // The copy into a string supplies the terminator that %s needs and a string_view does not
  // promise.
  for (const TqrsCommand& Command : Commands) std::printf("  %s\n", std::string(Command.Synopsis).c_str());
  std::printf("  qrs --help | qrs COMMAND --help\n\n"
              "Output files are written whole or not at all. Exit status: 0 done, 1 failed\n"
              "(one line on stderr names the file and the fault), 2 wrong usage.\n");
}

}  // namespace

int main(int Count, char** Values) {
  // The views point into the argument strings of the process, which outlive every command, so
  // nothing needs to be copied.
  const std::vector<std::string_view> Arguments(Values + 1, Values + Count);
  if (Arguments.empty()) return UsageError("no command given");
  if (Arguments[0] == "--help" || Arguments[0] == "-h") {
    PrintHelp();
    return 0;
  }
  for (const TqrsCommand& Command : Commands) {
    if (Command.Name != Arguments[0]) continue;
    const std::span<const std::string_view> Rest = std::span(Arguments).subspan(1);
    // A help flag anywhere after the command wins before the command runs, so \"qrs pack a.qrs
    // --help\" writes no archive.
    for (const std::string_view Argument : Rest) {
      if (Argument == "--help" || Argument == "-h") {
        std::printf("Usage: %s\n\n%s", std::string(Command.Synopsis).c_str(), std::string(Command.Help).c_str());
        return 0;
      }
    }
    const int Exit = Command.Run(Rest);
    // A listing that never reached its reader is a failure too (a full disk, a closed pipe).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail(std::string("standard output: cannot write (") + std::strerror(errno) + ")");
    return Exit;
  }
  return UsageError("unknown command " + std::string(Arguments[0]));
}
