// test_archive_check.cpp: `ferrolith --check-archive FILE` on the generated
// archive (every item good, exit 0) and on damaged copies of it: a missing
// item, garbled ones of each kind, an item the show does not read, and a
// file that is no archive at all (exit 1, each failure on its item's line).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qorResource.h"
#include "qrsArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

// Runs the real program with --check-archive in a shell and tests its exit code and report.
// CheckArchive collects the merged output, and LineOf picks one item's line out of it. The fixture
// gives a test a temporary folder, where Damaged reads the good archive into entries, lets the
// test alter them and writes the result as a new file. The generated archive itself is only read,
// so the tests do not depend on each other's order.
struct TCheckRun {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr
};

TCheckRun CheckArchive(const fs::path& archive) {
  const std::string command = std::string(FERROLITH_PROGRAM) + " --check-archive '" + archive.string() + "' 2>&1";
  TCheckRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reading to the end before pclose lets the program write its whole report; closing early could
  // end it with a broken pipe.
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Output.append(buffer, read);
  const int status = ::pclose(pipe);
  // pclose gives a wait status, not an exit code. A program ended by a signal has no exit code and
  // stays at -1.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The report's line for one item ("  Dioda   found ..."), empty if none.
std::string LineOf(const std::string& output, const std::string& item) {
  // The newline and the closing space pin the whole name, so "Dioda" does not match the line of
  // "Dioda2".
  const std::string start = "\n  " + item + " ";
  const size_t at = output.find(start);
  if (at == std::string::npos) return {};
  // With the match at 10 and the next newline at 40, this takes 29 characters from 11, without
  // either newline.
  return output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

const fs::path GoodArchive = fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.qrs";

class ArchiveCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("ferrolith-check-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  // The generated archive with `Change` applied to its entries.
  fs::path Damaged(void (*Change)(std::vector<TqorArchiveEntry>&)) {
    // Change is a plain function pointer, so a lambda passed here cannot capture anything.
    TqorResource archive;
    EXPECT_TRUE(archive.Open(GoodArchive.string())) << archive.ErrorText;
    std::vector<TqorArchiveEntry> entries;
    TqorResourceItem item;
    // The header comes first, then that item's data. Name, kind and the compressed flag are
    // carried over, so the copy differs in content only where Change altered it.
    while (archive.ReadNextHeader(item) && archive.ReadItemData(item))
      entries.push_back({item.Name(), item.Kind, item.Compressed != 0, {item.Bytes().begin(), item.Bytes().end()}});
    Change(entries);
    const fs::path path = Folder / "Damaged.qrs";
    std::string error;
    EXPECT_TRUE(WriteArchive(path.string(), entries, error)) << error;
    return path;
  }

  fs::path Folder;
};

// The reference points into the vector and is good only until entries are added or erased. An
// unknown name throws, which fails the test instead of leaving the archive undamaged.
TqorArchiveEntry& Entry(std::vector<TqorArchiveEntry>& entries, const std::string& name) {
  for (TqorArchiveEntry& entry : entries)
    if (entry.Name == name) return entry;
  throw std::out_of_range(name);
}

TEST_F(ArchiveCheck, OurArchiveIsGoodThroughout) {
  const TCheckRun run = CheckArchive(GoodArchive);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("55 items: all good"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("FAILS"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("not read by the show"), std::string::npos) << run.Output;
  // What each kind becomes: a JPEG and an alpha PNG, a shader, a mesh.
  EXPECT_NE(LineOf(run.Output, "nyak").find("found    JPEG          512x512 X8R8G8B8, 10 levels"), std::string::npos)
      << run.Output;
  // A full chain halves the size down to 1: 128, 64, 32, 16, 8, 4, 2, 1 makes 8 levels, and 512
  // makes 10.
  EXPECT_NE(LineOf(run.Output, "Flare").find("128x128 A8R8G8B8, 8 levels"), std::string::npos) << run.Output;
  EXPECT_NE(LineOf(run.Output, "pshBlurSmoke").find("BlurSmokeShader compiled for ps_2_0"), std::string::npos)
      << run.Output;
  EXPECT_NE(LineOf(run.Output, "Torus").find("vertices"), std::string::npos) << run.Output;
}

TEST_F(ArchiveCheck, EveryDamageIsListedOnItsItemAndFailsTheCheck) {
  const fs::path damaged = Damaged([](std::vector<TqorArchiveEntry>& entries) {
    // Erasing comes before the references below are taken, and the push_back after their last use,
    // because both can move entries.
    std::erase_if(entries, [](const TqorArchiveEntry& entry) { return entry.Name == "Eye128"; });
    std::vector<uint8_t>& dioda = Entry(entries, "Dioda").Data;
    // The 14-byte file header stays, so the item still looks like a bitmap. The first byte
    // replaced becomes 14 * 131 = 1834, which is 42 in eight bits.
    for (size_t i = 14; i < dioda.size(); ++i) dioda[i] = uint8_t(i * 131);  // the bitmap's headers garbled
    Entry(entries, "Title").Data.resize(100);                               // a PNG cut short
    // The counts at the front of the mesh stay as they were and now promise more data than is
    // there.
    Entry(entries, "Torus").Data.resize(Entry(entries, "Torus").Data.size() / 2);
    Entry(entries, "pshSinus").Data.assign(64, 0xC3);  // binary noise for a source text
    entries.push_back({"Readme", 3, false, {'h', 'i'}});
  });
  const TCheckRun run = CheckArchive(damaged);
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  const struct {
    const char* Item;
    const char* Says;
  } failures[] = {
      {"Eye128", "missing"},
      {"Dioda", "FAILS: not a picture the texture loader reads"},
      {"Title", "FAILS: not a picture the texture loader reads"},
      {"Torus", "FAILS: "},
      {"pshSinus", "FAILS: SinusShader does not compile: "},
  };
  for (const auto& failure : failures)
    EXPECT_NE(LineOf(run.Output, failure.Item).find(failure.Says), std::string::npos)
        << failure.Item << " in\n" << run.Output;
  EXPECT_NE(LineOf(run.Output, "Dioda2").find("found"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("not read by the show: Readme"), std::string::npos) << run.Output;
  // The five are the items in the table above; the unread Readme is reported but is not a failure.
  EXPECT_NE(run.Output.find("55 items: 5 fail"), std::string::npos) << run.Output;
}

TEST_F(ArchiveCheck, ItemsPastWhereTheArchiveIsCutAreNotReachedRatherThanMissing) {
  const fs::path cut = Folder / "Cut.qrs";
  fs::copy_file(GoodArchive, cut);
  // Half the bytes are gone, so the items behind the cut can be neither read nor ruled out.
  fs::resize_file(cut, fs::file_size(GoodArchive) / 2);
  const TCheckRun run = CheckArchive(cut);
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  // The meshes sit near the archive's end; the first texture near its start.
  EXPECT_NE(LineOf(run.Output, "Torus").find("unread"), std::string::npos) << run.Output;
  EXPECT_NE(LineOf(run.Output, "Torus").find("not reached, the archive is damaged before it: item "), std::string::npos)
      << run.Output;
  EXPECT_NE(LineOf(run.Output, "nyak").find("found"), std::string::npos) << run.Output;
  // Calling an item missing needs a walk through the whole archive, which the cut prevents.
  EXPECT_EQ(run.Output.find("missing"), std::string::npos) << run.Output;
}

TEST_F(ArchiveCheck, AFileThatIsNoArchiveFails) {
  const fs::path text = Folder / "notes.qrs";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // check runs.
  std::ofstream(text) << "these are no resources";
  const TCheckRun notArchive = CheckArchive(text);
  EXPECT_EQ(notArchive.ExitCode, 1);
  EXPECT_NE(notArchive.Output.find("Not qor resource file!"), std::string::npos) << notArchive.Output;
  const TCheckRun absent = CheckArchive(Folder / "absent.qrs");
  EXPECT_EQ(absent.ExitCode, 1);
  EXPECT_NE(absent.Output.find("Cannot open file"), std::string::npos) << absent.Output;
}

}  // namespace
