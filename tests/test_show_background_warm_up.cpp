// test_show_background_warm_up.cpp: the real program started as the helper
// that warms the driver's disk cache up while the show plays, the way the
// show starts it: with the show's share at descriptor 3 it takes every
// setup of the program list the show left it, once, and the
// driver's cache fills; a descriptor 3 that is not that share it leaves
// alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "BackgroundWarmUp.h"
#include "gl_program_list.h"

namespace fs = std::filesystem;

namespace {

size_t ListedSetups() {
  std::ifstream file(fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.programs", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return ReadProgramList(bytes).Setups.size();
}

// The helper's exit code (-1 for a signal), with `descriptor` as its
// descriptor 3 and `cache` as the driver's shader cache.
int RunHelper(int descriptor, const fs::path& cache) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(descriptor, WarmUpShareDescriptor);
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    execl(FERROLITH_PROGRAM, FERROLITH_PROGRAM, "--background-warm-up", nullptr);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t FilesUnder(const fs::path& folder) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

class BackgroundWarmUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/ferrolith-warm-up.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    Folder = name;
    fs::create_directory(Folder / "cache");
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder;
};
}  // namespace

TEST_F(BackgroundWarmUpTest, TakesEverySetupLeftOnTheSharedCounterOnce) {
  const size_t setups = ListedSetups();
  ASSERT_GT(setups, 0u);
  const int descriptor = memfd_create("ferrolith-warm-up", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(ftruncate(descriptor, sizeof(TWarmUpShare)), 0);
  ASSERT_EQ(fcntl(descriptor, F_ADD_SEALS, WarmUpShareSeals), 0);
  void* memory = mmap(nullptr, sizeof(TWarmUpShare), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // A small show whose loading took the first two setups.
  auto* share = new (memory) TWarmUpShare{{2}, 160, 120, 1};
  EXPECT_EQ(RunHelper(descriptor, Folder / "cache"), 0);
  // Each setup left taken once, and the one take that found none.
  EXPECT_EQ(share->NextSetup.load(), setups + 1);
  EXPECT_GT(FilesUnder(Folder / "cache"), 0u) << "the driver compiled nothing into its cache";
  munmap(memory, sizeof(TWarmUpShare));
  close(descriptor);
}

// Started by hand, or with a descriptor 3 the show did not hand over, the
// helper does nothing: it writes nothing there and compiles nothing.
TEST_F(BackgroundWarmUpTest, LeavesADescriptorThatIsNotTheShareAlone) {
  const fs::path stray = Folder / "stray";
  std::ofstream(stray, std::ios::binary) << std::string(sizeof(TWarmUpShare), '\0');
  const int descriptor = open(stray.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(RunHelper(descriptor, Folder / "cache"), 1);
  close(descriptor);
  std::ifstream file(stray, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            std::string(sizeof(TWarmUpShare), '\0'));
  EXPECT_EQ(FilesUnder(Folder / "cache"), 0u);
}
