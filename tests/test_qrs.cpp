// Tests of the archive writer and of the qrs tool, run as the built program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "archiveTestSupport.h"
#include "qorResource.h"
#include "qrsArchiveWriter.h"

namespace {

// The order of a directory iteration is unspecified, so the names are sorted to let two listings
// be compared with ==. Folders inside are listed by name but not entered.
std::vector<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::ranges::sort(Names);
  return Names;
}

TEST(ArchiveWriter, LaysOutHeadersAndPayloadsTheReaderExpects) {
  TScratchFolder Folder;
  const std::string Path = Folder / "a.qrs";
  const std::vector<uint8_t> Packable(300, 'x');
  const std::vector<TqorArchiveEntry> Entries = {{"Ab", 2, false, {1, 2, 3}}, {"c", 4, true, Packable}};
  std::string Error;
  ASSERT_TRUE(WriteArchive(Path, Entries, Error)) << Error;
  const std::vector<uint8_t> Bytes = ReadBytes(Path);

  // The file starts with a 15-byte signature and the item count as four little-endian bytes, 19
  // bytes in all. Each item follows as a 68-byte header and its payload, so the first payload
  // begins at 19 + 68 = 87 and the second header at 87 + 3 = 90.
  const std::vector<uint8_t> Start = {'q', 'o', 'r', 'R', 'e', 's', 'o', 'u', 'r', 'c', 'e', '1', '.', '0', '0', 2, 0, 0, 0};
  // The fixed offsets below are read without further checks, so a file too short for them must
  // stop the test here.
  ASSERT_GT(Bytes.size(), 19u + 68 + 3 + 68);
  EXPECT_TRUE(std::equal(Start.begin(), Start.end(), Bytes.begin()));
  // First header: name length, name, kind, plain size 3; everything else zero.
  std::vector<uint8_t> First(68, 0);
  First[0] = 2, First[1] = 'A', First[2] = 'b', First[41] = 2, First[48] = 3;
  EXPECT_TRUE(std::equal(First.begin(), First.end(), Bytes.begin() + 19));
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + 87, Bytes.begin() + 90), (std::vector<uint8_t>{1, 2, 3}));
  // Second header: compressed, its zlib stream fills the rest of the file.
  const auto Second = Bytes.begin() + 90;
  const uint32_t PackedSize = Second[52] | Second[53] << 8 | Second[54] << 16 | Second[55] << 24;
  EXPECT_EQ(Second[0], 1);
  EXPECT_EQ(Second[41], 4);
  // The plain size is little-endian too: 300 is stored as 44 and 1, and 44 + 1 * 256 gives 300.
  // Byte 64 holds the compressed flag.
  EXPECT_EQ(Second[48] | Second[49] << 8, 300);
  EXPECT_EQ(Second[64], 1);
  EXPECT_EQ(Bytes.size(), 90u + 68 + PackedSize);
  // The buffer has room for more than the 300 bytes expected, so a stream that unpacks to slightly
  // too much shows up in InflatedSize.
  std::vector<uint8_t> Inflated(400);
  uLongf InflatedSize = Inflated.size();
  ASSERT_EQ(uncompress(Inflated.data(), &InflatedSize, &Bytes[90 + 68], PackedSize), Z_OK);
  EXPECT_TRUE(std::equal(Packable.begin(), Packable.end(), Inflated.begin()));
  EXPECT_EQ(InflatedSize, Packable.size());

  ASSERT_TRUE(WriteArchive(Folder / "b.qrs", Entries, Error));
  EXPECT_EQ(ReadBytes(Folder / "b.qrs"), Bytes) << "equal input, equal bytes";
}

TEST(ArchiveWriter, RefusesBadEntriesAndLeavesTheOldFileAlone) {
  struct Refusal {
    std::vector<TqorArchiveEntry> Entries;
    const char* Text;
  };
  // Forty-one bytes is the first length past the limit. Items are numbered from 1 in the messages,
  // and a clash names both items, here the third against the first, with the harmless second one
  // between them.
  const Refusal Refusals[] = {
      {{{"", 3, false, {}}}, "item 1 \"\": name must be 1 to 40 bytes, it has 0"},
      {{{std::string(41, 'n'), 3, false, {}}}, "name must be 1 to 40 bytes, it has 41"},
      {{{"Chip", 3, false, {}}, {"x", 3, true, {}}, {"cHIP", 1, false, {}}},
       "item 3 \"cHIP\" has the same name as item 1 \"Chip\" (names match without regard to case)"},
  };
  TScratchFolder Folder;
  const std::string Path = Folder / "a.qrs";
  WriteBytes(Path, {'o', 'l', 'd'});
  for (const Refusal& R : Refusals) {
    std::string Error;
    EXPECT_FALSE(WriteArchive(Path, R.Entries, Error)) << R.Text;
    EXPECT_TRUE(Error.starts_with(Path + ": ")) << Error;
    EXPECT_NE(Error.find(R.Text), std::string::npos) << Error;
  }
  std::string Error;
  EXPECT_FALSE(WriteArchive(Folder / "missing/a.qrs", {{"a", 3, false, {1}}}, Error));
  EXPECT_TRUE(Error.starts_with(Folder / "missing/a.qrs" + ": cannot create a temporary file")) << Error;
  EXPECT_EQ(ReadBytes(Path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // A refused write must leave the folder as it was: the old archive keeps its three bytes and is
  // still the sole file.
  EXPECT_EQ(FilesIn(Folder.Path), std::vector<std::string>{"a.qrs"}) << "no temporary file left behind";
}

struct TqrsRun {
  // Stays -1 unless the command ended by itself, so no expected exit code can match a run that
  // broke off.
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Runs the built qrs in Work; its output is caught in a folder of its own so
// the test sees exactly the files qrs left behind.
class QrsTool : public testing::Test {
 protected:
  // The folder and program paths are quoted, but Arguments goes to the shell as it stands, so the
  // shell splits it into words. Names passed in it must not hold spaces or characters special to
  // the shell.
  TqrsRun Run(const std::string& Arguments) {
    const std::string Command = "cd '" + Work.Path.string() + "' && '" QRS_PATH "' " + Arguments + " >'" + (Logs / "out") +
                                "' 2>'" + (Logs / "err") + "'";
    const int Status = std::system(Command.c_str());
    TqrsRun Result;
    Result.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    const std::vector<uint8_t> Out = ReadBytes(Logs / "out");
    const std::vector<uint8_t> Err = ReadBytes(Logs / "err");
    Result.Out.assign(Out.begin(), Out.end());
    Result.Err.assign(Err.begin(), Err.end());
    return Result;
  }

  // A failure says so in one line naming the file, and leaves no file behind.
  void ExpectCleanFailure(const TqrsRun& Result, const std::string& File, const std::vector<std::string>& FilesBefore) {
    EXPECT_NE(Result.Exit, 0);
    EXPECT_TRUE(Result.Out.empty()) << Result.Out;
    EXPECT_EQ(std::ranges::count(Result.Err, '\n'), 1) << Result.Err;
    EXPECT_NE(Result.Err.find(File), std::string::npos) << Result.Err;
    // This compares names alone, so callers must take FilesBefore after they have written their
    // own input files.
    EXPECT_EQ(FilesIn(Work.Path), FilesBefore);
  }

  TScratchFolder Work;
  TScratchFolder Logs;
};

TEST_F(QrsTool, PacksListsAndExtractsByteForByte) {
  struct Input {
    const char* File;
    const char* Item;
    int Kind;
    const char* Extracted;  // the default output name
  };
  // The extension chooses the kind, without regard to case: .bmp gives 1, .JPEG gives 2,
  // everything else here gives 3. Extraction builds the default name from the item name and the
  // kind, so pshBlur.hlsl comes back as pshBlur.bin.
  const Input Inputs[] = {
      {"Chip1Top.bmp", "Chip1Top", 1, "Chip1Top.bmp"},
      {"Logo.JPEG", "Logo", 2, "Logo.jpg"},
      {"pshBlur.hlsl", "pshBlur", 3, "pshBlur.bin"},
      {"Torus", "Torus", 3, "Torus.bin"},
  };
  // The inputs live in a folder of their own because extraction writes into Work itself;
  // Chip1Top.bmp would otherwise overwrite the original it is compared with. The sizes are 5000,
  // 5977, 6954 and 7931 bytes, so mixed-up items are noticed.
  std::filesystem::create_directory(Work.Path / "art");
  for (uint32_t i = 0; i < std::size(Inputs); ++i) WriteBytes(Work / ("art/" + std::string(Inputs[i].File)), PatternBytes(5000 + i * 977, 11 + i));

  for (const bool Compress : {false, true}) {
    std::string Files;
    for (const Input& In : Inputs) Files += " art/" + std::string(In.File);
    ASSERT_EQ(Run(std::string("pack out.qrs") + (Compress ? " --compress" : "") + Files).Exit, 0);

    const TqrsRun Listed = Run("list out.qrs");
    ASSERT_EQ(Listed.Exit, 0) << Listed.Err;
    // One heading line and one line per item make five lines.
    EXPECT_EQ(std::ranges::count(Listed.Out, '\n'), 1 + std::ssize(Inputs)) << Listed.Out;
    for (uint32_t i = 0; i < std::size(Inputs); ++i) {
      const std::string Row = Listed.Out.substr(Listed.Out.find(std::string(Inputs[i].Item) + " "));
      std::istringstream Fields(Row.substr(0, Row.find('\n')));
      std::string Name, Flag;
      int Kind = 0;
      uint32_t Size = 0, Packed = 0;
      Fields >> Name >> Kind >> Size >> Packed >> Flag;
      EXPECT_EQ(Kind, Inputs[i].Kind) << Row;
      EXPECT_EQ(Size, 5000 + i * 977) << Row;
      EXPECT_EQ(Flag, Compress ? "yes" : "no") << Row;
      // A packed size of 0 marks an item that is stored plain.
      EXPECT_EQ(Packed == 0, !Compress) << Row;
    }

    for (const Input& In : Inputs) {
      const std::vector<uint8_t> Original = ReadBytes(Work / ("art/" + std::string(In.File)));
      std::string Lower = In.Item;
      std::ranges::transform(Lower, Lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
      // The item is asked for in lower case, but the output file takes the spelling stored in the
      // archive: chip1top still writes Chip1Top.bmp.
      ASSERT_EQ(Run("extract out.qrs " + Lower).Exit, 0) << In.Item;
      EXPECT_EQ(ReadBytes(Work / In.Extracted), Original) << In.Item;
      ASSERT_EQ(Run("extract out.qrs " + std::string(In.Item) + " -o copy").Exit, 0) << In.Item;
      EXPECT_EQ(ReadBytes(Work / "copy"), Original) << In.Item;
    }
  }
}

TEST_F(QrsTool, FailsWithOneLineAndNoOutputFile) {
  const std::vector<TqorArchiveEntry> Entries = {{"Chip1Top", 1, false, PatternBytes(900, 3)}, {"Bogancs", 3, true, PatternBytes(4000, 5)}};
  std::string Error;
  ASSERT_TRUE(WriteArchive(Work / "good.qrs", Entries, Error)) << Error;
  const std::vector<uint8_t> Good = ReadBytes(Work / "good.qrs");
  struct Damage {
    const char* What;
    void (*Apply)(std::vector<uint8_t>&);
    const char* Name;   // item extracted
    bool ListFails;     // also a header-level fault that list must report
  };
  // The cut in a header leaves 20 of the second header's 68 bytes. The flipped bit lies in the
  // last byte of the zlib stream, which belongs to its checksum, so it comes out when the item is
  // unpacked but not when the headers are listed.
  const Damage Damages[] = {
      {"wrong signature", [](std::vector<uint8_t>& B) { B[0] = 'Q'; }, "Chip1Top", true},
      {"cut in a header", [](std::vector<uint8_t>& B) { B.resize(19 + 68 + 900 + 20); }, "Bogancs", true},
      {"cut in a payload", [](std::vector<uint8_t>& B) { B.pop_back(); }, "Bogancs", true},
      {"corrupt stream", [](std::vector<uint8_t>& B) { B.back() ^= 1; }, "Bogancs", false},
      {"missing item", [](std::vector<uint8_t>&) {}, "Duck", false},
  };
  for (const Damage& D : Damages) {
    std::vector<uint8_t> Bytes = Good;
    D.Apply(Bytes);
    WriteBytes(Work / "bad.qrs", Bytes);
    const std::vector<std::string> Before = FilesIn(Work.Path);
    SCOPED_TRACE(D.What);
    ExpectCleanFailure(Run("extract bad.qrs " + std::string(D.Name) + " -o out.bin"), "bad.qrs", Before);
    // Both ways of naming the output are tried, since neither may leave a partly written file.
    ExpectCleanFailure(Run("extract bad.qrs " + std::string(D.Name)), "bad.qrs", Before);
    if (D.ListFails) ExpectCleanFailure(Run("list bad.qrs"), "bad.qrs", Before);
  }
  const std::vector<std::string> Before = FilesIn(Work.Path);
  ExpectCleanFailure(Run("list absent.qrs"), "Cannot open file \"absent.qrs\". No such file or directory", Before);
  // The first input exists and the second does not, so the failure must also leave no new.qrs
  // holding just the first item.
  ExpectCleanFailure(Run("pack new.qrs good.qrs absent.bin"), "absent.bin", Before);
}

TEST_F(QrsTool, RefusesUnsafeOutputNamesAndClashingItems) {
  std::string Error;
  // The writer checks the length and uniqueness of a name but accepts a path in it, so extraction
  // has to refuse the default name that would land outside the working folder. With -o the caller
  // names the output and the stored name is not used for it.
  ASSERT_TRUE(WriteArchive(Work / "a.qrs", {{"../Escape", 3, false, {7}}}, Error)) << Error;
  const std::vector<std::string> Before = FilesIn(Work.Path);
  ExpectCleanFailure(Run("extract a.qrs ../escape"), "a.qrs", Before);
  EXPECT_FALSE(std::filesystem::exists(Work.Path.parent_path() / "Escape.bin"));
  ASSERT_EQ(Run("extract a.qrs ../escape -o here").Exit, 0);
  EXPECT_EQ(ReadBytes(Work / "here"), std::vector<uint8_t>{7});

  WriteBytes(Work / "Chip1Top.bmp", {1});
  WriteBytes(Work / "chip1top.jpg", {2});
  WriteBytes(Work / (std::string(41, 'n') + ".bin"), {3});
  const std::vector<std::string> Inputs = FilesIn(Work.Path);
  // Item names drop the extension, so Chip1Top.bmp and chip1top.jpg become names that differ in
  // case alone.
  ExpectCleanFailure(Run("pack new.qrs Chip1Top.bmp chip1top.jpg"), "same name", Inputs);
  ExpectCleanFailure(Run("pack new.qrs " + std::string(41, 'n') + ".bin"), "name must be 1 to 40 bytes", Inputs);
}

TEST_F(QrsTool, AnswersHelpAndRejectsWrongUsage) {
  struct Usage {
    const char* Arguments;
    int Exit;
    const char* Says;  // on stdout for help, on stderr otherwise
  };
  const Usage Usages[] = {
      {"--help", 0, "qrs pack ARCHIVE [--compress] FILE..."},
      {"extract --help", 0, "plus .bmp for kind 1"},
      {"", 2, "no command given"},
      {"unpack a.qrs", 2, "unknown command unpack"},
      {"extract a.qrs", 2, "extract takes ARCHIVE and NAME"},
      {"pack a.qrs --fast x", 2, "unknown option --fast"},
  };
  for (const Usage& U : Usages) {
    const TqrsRun Result = Run(U.Arguments);
    EXPECT_EQ(Result.Exit, U.Exit) << U.Arguments;
    EXPECT_NE((U.Exit == 0 ? Result.Out : Result.Err).find(U.Says), std::string::npos) << U.Arguments;
  }
  // No a.qrs exists in the folder, so the usage errors above are found from the arguments alone,
  // and none of the commands creates a file.
  EXPECT_TRUE(FilesIn(Work.Path).empty());
}

}  // namespace
