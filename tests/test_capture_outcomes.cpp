// test_capture_outcomes.cpp: what a capture leaves on disk, run for real:
// interrupted by SIGINT to its process group (a terminal's Ctrl+C) or by
// SIGTERM, on a full disk, in a read-only folder, beside the user's files,
// at odd sizes, into a folder that does not exist yet. Whatever happens,
// every PNG decodes, a video plays with its sound, the WAV's header matches
// its data, the sound is the frames' own to the sample, nothing of the
// user's is touched and no unfinished file is left.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
constexpr unsigned Fps = 30;
constexpr uint64_t SamplesPerFrame = 44100 / Fps;  // 1470: whole at 30 fps
constexpr uint64_t BytesPerSample = 4;             // 16-bit stereo
const std::vector<std::string> Small = {"--size", "160x120", "--fps", std::to_string(Fps)};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

bool HaveFfmpeg() { return std::system("command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null") == 0; }

// Every file and folder under Folder, hidden ones included, relative to it;
// a capture may rename or remove its files while this looks.
std::vector<std::string> Everything(const fs::path& Folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(Folder, error), end; !error && entry != end; entry.increment(error))
    names.push_back(entry->path().lexically_relative(Folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<fs::path> Pngs(const fs::path& Folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Folder, error))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool PngDecodes(const fs::path& File) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, File.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

uint32_t LittleEndian32(const std::string& Bytes, size_t At) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(Bytes[At + i]);
  return value;
}

// The sample frames of a WAV whose header matches its data; nullopt otherwise.
std::optional<uint64_t> WholeWavSamples(const fs::path& File) {
  const std::string bytes = ReadText(File);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return std::nullopt;
  if (LittleEndian32(bytes, 4) != bytes.size() - 8 || LittleEndian32(bytes, 40) != bytes.size() - 44)
    return std::nullopt;
  return (bytes.size() - 44) / BytesPerSample;
}

// ffprobe's count of the video's pictures and its sound's sample frames;
// empty when ffmpeg cannot decode the file to its end.
struct TVideo {
  bool Plays = false;
  uint64_t Pictures = 0, Samples = 0;
};
TVideo Probe(const fs::path& Video, const fs::path& Scratch) {
  TVideo video;
  const std::string decode = "ffmpeg -v error -i '" + Video.string() + "' -f null - 2> /dev/null";
  if (std::system(decode.c_str()) != 0) return video;
  const fs::path report = Scratch / "probe.txt";
  const std::string probe = "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames,duration_ts "
                            "-of csv=p=0 '" + Video.string() + "' > '" + report.string() + "'";
  if (std::system(probe.c_str()) != 0) return video;
  std::ifstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    // codec_type,duration_ts,nb_read_frames
    const size_t first = line.find(','), second = line.find(',', first + 1);
    if (second == std::string::npos) continue;
    if (line.starts_with("video")) video.Pictures = std::stoull(line.substr(second + 1));
    if (line.starts_with("audio")) video.Samples = std::stoull(line.substr(first + 1, second - first - 1));
  }
  fs::remove(report);
  video.Plays = video.Pictures > 0;
  return video;
}

// ffmpeg 5.1's AAC encoder marks up to one packet less at the end than it
// was given; the WAV it was made from is exact.
constexpr uint64_t AacPacket = 1024;

void ExpectWholeFolderCapture(const fs::path& Frames) {
  const std::vector<fs::path> pictures = Pngs(Frames);
  ASSERT_FALSE(pictures.empty());
  for (const fs::path& picture : pictures) EXPECT_TRUE(PngDecodes(picture)) << picture;
  const std::optional<uint64_t> samples = WholeWavSamples(Frames / "music.wav");
  ASSERT_TRUE(samples) << "the WAV's header does not match its data";
  EXPECT_EQ(*samples, pictures.size() * SamplesPerFrame) << "the sound of exactly the frames written";
  for (const std::string& name : Everything(Frames))
    EXPECT_TRUE(name.ends_with(".png") || name == "music.wav") << "left behind: " << name;
}

void ExpectWholeVideo(const fs::path& Video, const fs::path& Scratch) {
  const TVideo video = Probe(Video, Scratch);
  ASSERT_TRUE(video.Plays) << Video;
  EXPECT_LE(video.Samples, video.Pictures * SamplesPerFrame);
  EXPECT_GE(video.Samples + AacPacket, video.Pictures * SamplesPerFrame);
}

const fs::path BuildArchive = fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.qrs";

// A folder of the test's own that is a filesystem of its own: a small
// tmpfs to fill, or one mounted read-only. Needs root; Ok() false without.
class TScratchMount {
 public:
  TScratchMount(const fs::path& Where, const std::string& Options) : Path(Where) {
    fs::create_directories(Path);
    Mounted = geteuid() == 0 && mount("tmpfs", Path.c_str(), "tmpfs", 0, Options.c_str()) == 0;
  }
  ~TScratchMount() {
    if (Mounted) umount2(Path.c_str(), MNT_DETACH);
  }
  bool Ok() const { return Mounted; }

 private:
  fs::path Path;
  bool Mounted = false;
};
}  // namespace

using CaptureOutcome = ProgramFolderTest;

// Stopped from outside, a capture ends at the frame it reached: its files
// whole, the exit code the shell's for the signal. SIGTERM comes twice,
// as from an impatient user: the second asks the same as the first.
TEST_F(CaptureOutcome, AnInterruptedCaptureLeavesWholeFilesAndSaysSo) {
  struct TCase {
    const char* Target;
    int Signal;
    bool ToGroup;
    int ExitCode;
  };
  const TCase cases[] = {
      {"frames", SIGINT, true, 130}, {"frames", SIGTERM, false, 143},
      {"clip.mp4", SIGINT, true, 130}, {"clip.mp4", SIGTERM, false, 143},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Target) + " " + strsignal(c.Signal));
    const bool video = fs::path(c.Target).extension() == ".mp4";
    if (video && !HaveFfmpeg()) continue;
    fs::remove_all(Folder / c.Target);
    TProgram program(FERROLITH_PROGRAM, Folder, With({"--capture", c.Target, "--from", "64000"}, Small));
    // Ten frames' sound written: the frames are coming.
    ASSERT_TRUE(WaitUntil(program, [&] {
      for (const std::string& name : Everything(Folder))
        if (name.ends_with("music.wav") || name.find("music.wav.") != std::string::npos)
          if (std::error_code e; fs::file_size(Folder / name, e) > 44 + 10 * SamplesPerFrame * BytesPerSample)
            return true;
      return false;
    })) << "no frames";
    if (c.ToGroup)
      program.SignalGroup(c.Signal);
    else
      program.Signal(c.Signal), program.Signal(c.Signal);
    const TRun run = program.Wait();
    EXPECT_EQ(run.ExitCode, c.ExitCode) << "signal " << run.Signal << "\n" << run.Errors;
    EXPECT_NE(run.Errors.find("interrupted by"), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("Sanitizer"), std::string::npos) << run.Errors;
    if (video) {
      ExpectWholeVideo(Folder / c.Target, Folder);
      EXPECT_EQ(Everything(Folder), (std::vector<std::string>{c.Target, "stderr.txt"})) << "nothing else is left";
    } else {
      ExpectWholeFolderCapture(Folder / c.Target);
    }
    fs::remove_all(Folder / c.Target);
  }
}

// A signal before the first frame leaves nothing at all.
TEST_F(CaptureOutcome, InterruptedWhileLoadingLeavesNothing) {
  TProgram program(FERROLITH_PROGRAM, Folder, With({"--capture", "frames"}, Small));
  ASSERT_TRUE(WaitForLoading(program, BuildArchive)) << "never saw the archive open";
  program.SignalGroup(SIGINT);
  const TRun run = program.Wait();
  EXPECT_EQ(run.ExitCode, 130) << run.Errors;
  EXPECT_NE(run.Errors.find("before its first frame; nothing was written"), std::string::npos) << run.Errors;
  EXPECT_EQ(Everything(Folder), (std::vector<std::string>{"frames", "stderr.txt"}));
}

// A full disk is named as such; what is left is whole: the frames written
// with their sound, or no video at all.
TEST_F(CaptureOutcome, AFullDiskIsNamedAndLeavesOnlyWholeFiles) {
  const TScratchMount disk(Folder / "disk", "size=256k");
  if (!disk.Ok()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  for (const char* target : {"disk/frames", "disk/clip.mp4"}) {
    SCOPED_TRACE(target);
    const bool video = fs::path(target).extension() == ".mp4";
    if (video && !HaveFfmpeg()) continue;
    const TRun run = RunProgram(FERROLITH_PROGRAM, Folder,
                                With({"--capture", target, "--from", "64000", "--to", "70000"}, Small));
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("No space left on device"), std::string::npos) << run.Errors;
    if (video)
      EXPECT_TRUE(Everything(Folder / "disk").empty()) << "no video, nothing unfinished";
    else
      ExpectWholeFolderCapture(Folder / target);
    fs::remove_all(Folder / target);
  }
}

// What can be checked is checked before the first frame: nothing is made
// where nothing can be written, and a video of odd size is refused.
TEST_F(CaptureOutcome, TargetsThatCannotBeWrittenFailBeforeTheFirstFrame) {
  const TScratchMount readOnly(Folder / "locked", "ro,size=64k");
  struct TCase {
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Message;
    bool NeedsMount;
  };
  const TCase cases[] = {
      {{"--capture", "locked/frames"}, 1, "cannot make the folder locked/frames", true},
      {{"--capture", "locked/clip.mp4"}, 1, "cannot make a folder in locked", true},
      {{"--capture", "clip.mp4", "--size", "161x120"}, 2, "a video needs an even width and height", false},
      {{"--capture", "clip.mkv", "--size", "160x121"}, 2, "a video needs an even width and height", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments[1]);
    if (c.NeedsMount && !readOnly.Ok()) continue;
    const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, With(c.Arguments, {"--from", "64000", "--to", "64100"}));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.find("fast-forward"), std::string::npos) << "nothing was played: " << run.Errors;
    EXPECT_EQ(Everything(Folder), (std::vector<std::string>{"locked", "stderr.txt"}));
  }
}

// The user's files beside the target, however they are named, stay as they
// were; a target in a folder that does not exist gets its folder; odd sizes
// are fine for PNG frames; the sound is each frame's own, also where a
// frame's share is not a whole number of samples (24 fps: 1837.5).
TEST_F(CaptureOutcome, UsersFilesStayAndEveryFrameBringsItsOwnSound) {
  const std::map<std::string, std::string> users = {
      {"new/clip.music.wav", "mine"},       {"new/clip.picture.mp4", "mine too"},
      {"new/.clip.mp4.part", "also mine"},  {"frames/0064000.png.part", "mine"},
      {"frames/.0064000.png.part", "mine"}, {"frames/notes.txt", "mine"},
  };
  for (const auto& [name, text] : users) {
    fs::create_directories((Folder / name).parent_path());
    std::ofstream(Folder / name) << text;
  }
  const std::vector<std::string> range = {"--from", "64000", "--to", "64500"};
  // 64000 to 64500 ms at 24 fps: frames 1536 to 1547, samples 2822400 to 2844450.
  TRun run = RunProgram(FERROLITH_PROGRAM, Folder,
                        With({"--capture", "frames", "--size", "161x121", "--fps", "24"}, range));
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  const std::vector<fs::path> pictures = Pngs(Folder / "frames");
  EXPECT_EQ(pictures.size(), 12u);
  for (const fs::path& picture : pictures) EXPECT_TRUE(PngDecodes(picture)) << picture;
  EXPECT_EQ(WholeWavSamples(Folder / "frames" / "music.wav"), 22050u);
  if (HaveFfmpeg()) {
    run = RunProgram(FERROLITH_PROGRAM, Folder, With(With({"--capture", "new/clip.mp4"}, Small), range));
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    const TVideo video = Probe(Folder / "new" / "clip.mp4", Folder);
    EXPECT_TRUE(video.Plays);
    EXPECT_EQ(video.Pictures, 15u);
    EXPECT_LE(video.Samples, 15 * SamplesPerFrame);
    EXPECT_GE(video.Samples + AacPacket, 15 * SamplesPerFrame);
  }
  for (const auto& [name, text] : users) EXPECT_EQ(ReadText(Folder / name), text) << name;
  for (const std::string& name : Everything(Folder))
    EXPECT_TRUE(users.contains(name) || name == "new" || name == "frames" || name == "stderr.txt" ||
                name == "new/clip.mp4" || name.ends_with(".png") || name == "frames/music.wav")
        << "left behind: " << name;
}
