// Capture.cpp: stepping the show, choosing frames, writing pictures and sound.
#include "Capture.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "CaptureGrid.h"
#include "CaptureProgress.h"
#include "Demo.h"
#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "MusicTrack.h"
#include "PngFile.h"
#include "PrivateFiles.h"
#include "VideoPipe.h"
#include "close_signals.h"
#include "qorEngine.h"

namespace fs = std::filesystem;

namespace {
fs::path FolderOf(const fs::path& File) { return File.has_parent_path() ? File.parent_path() : fs::path("."); }

// Where the frames of one capture go: PNG files in a folder, or ffmpeg.
class TFrameSink {
 public:
  virtual ~TFrameSink() = default;
  virtual bool Write(uint32_t TimeMs, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
                     std::string& Error) = 0;
};

class TPngFolder final : public TFrameSink {
 public:
  explicit TPngFolder(fs::path folder) : Folder(std::move(folder)) {}
  bool Write(uint32_t TimeMs, const std::vector<D3DCOLOR>& Pixels, uint32_t Width, uint32_t Height,
             std::string& Error) override {
    return WritePng((Folder / FrameFileName(TimeMs)).string(), Pixels, Width, Height, Error);
  }

 private:
  fs::path Folder;
};

class TVideoSink final : public TFrameSink {
 public:
  explicit TVideoSink(TVideoPipe& pipe) : Pipe(pipe) {}
  bool Write(uint32_t, const std::vector<D3DCOLOR>& Pixels, uint32_t, uint32_t, std::string& Error) override {
    if (Pipe.WriteFrame(Pixels)) return true;
    Error = "ffmpeg stopped taking frames";
    return false;
  }

 private:
  TVideoPipe& Pipe;
};

// The music of the captured frames as a WAV, written to a private file
// beside its name and renamed to it once finished; removed when no frame
// was captured. Without a music file the capture is silent. Messages name
// Shown: the WAV itself, or the video it goes into.
class TSoundFile {
 public:
  TSoundFile(fs::path final, fs::path shown, uint32_t fps)
      : Final(std::move(final)), Shown(std::move(shown)), Fps(fps) {}
  ~TSoundFile() {
    Wav.reset();
    std::error_code ignored;
    if (!Made.empty()) fs::remove(Made, ignored);
  }
  TSoundFile(const TSoundFile&) = delete;
  TSoundFile& operator=(const TSoundFile&) = delete;

  // False with Error set when there is music but its file cannot be made.
  bool Open(std::string& Error) {
    const std::string path = ShowFilePath("Ferrolith.ogg");
    Music = TMusicTrack::Open(path);
    if (!Music) {
      std::fprintf(stderr, "ferrolith: no playable music at %s; the capture is silent\n", path.c_str());
      return true;
    }
    const int fd = CreatePrivateFile(Final, Made, Error);
    if (fd < 0) return false;
    Wav.emplace(fd, Shown.string(), Music->Channels(), Music->SampleRate());
    return true;
  }
  // The music from grid frame Index on.
  void StartAt(uint64_t Index) {
    if (Music) Music->SkipTo(GridSampleFrame(Index, Fps, Music->SampleRate()));
  }
  // Grid frame Index's own samples (and those of frames played unseen before it).
  bool Frame(uint64_t Index, std::string& Error) {
    return !Wav || Wav->Append(Music->ReadUntil(GridSampleFrame(Index + 1, Fps, Music->SampleRate())), Error);
  }
  // The frame is written whole: its sound stays.
  void FrameWhole() {
    if (Wav) Wav->Mark();
  }
  bool Silent() const { return !Music; }
  // Finished and renamed to its name; removed when no frame is in it.
  bool Place(std::string& Error) {
    if (!Wav) return true;
    const bool empty = Wav->Empty();
    const bool finished = Wav->Finish(Error);
    Wav.reset();
    if (!finished || empty) return finished;
    std::error_code renamed;
    fs::rename(Made, Final, renamed);
    if (renamed) {
      Error = CannotWrite(Shown, renamed.value());
      return false;
    }
    Made.clear();
    return true;
  }

 private:
  fs::path Final, Shown, Made;
  uint32_t Fps;
  std::unique_ptr<TMusicTrack> Music;
  std::optional<TWavWriter> Wav;
};

struct TCapturedFrames {
  uint64_t Written = 0;    // pictures written
  uint32_t LastTime = 0;   // the demo time of the last frame written whole
  std::string Error;       // set when writing failed
};

// The frames of the show, handed to Sink with their sound: every frame of
// the range, or only the first at or after each of the listed times. What
// lies before the range, and between listed times, is played unseen on the
// capture's own grid. Ends early, with every frame so far whole, when
// writing fails or a close signal came.
TCapturedFrames CaptureFrames(const TShowOptions& Options, TFrameSink& Sink, TSoundFile& Sound,
                              TCaptureProgress& Progress) {
  THeadlessShow show(Options.Width, Options.Height);
  show.Load();
  TFrameDriver driver(Options.Fps);
  driver.FollowGrid();
  TCapturedFrames result;
  const bool stills = !Options.At.empty();
  size_t nextAt = 0;
  if (!PlayFastForward(driver, stills ? Options.At[0] : Options.From)) return result;
  if (!stills) Sound.StartAt(GridIndexAtOrAfter(Options.From, Options.Fps));
  if (!stills && Options.From > 0)
    std::fprintf(stderr, "capture: %s\n", DescribeFastForward(driver.LastFastForward()).c_str());
  std::vector<D3DCOLOR> pixels;
  while (driver.Step()) {
    const uint64_t index = driver.FrameIndex();
    const uint32_t time = driver.DemoTimeOf(index);
    // Without an end of its own the capture keeps the frame that closes the show.
    if (Options.To && time >= *Options.To) break;
    if (!Sound.Frame(index, result.Error)) break;
    std::vector<uint32_t> names;
    if (!stills) names.push_back(time);
    for (; nextAt < Options.At.size() && time >= Options.At[nextAt]; ++nextAt) names.push_back(Options.At[nextAt]);
    if (!names.empty()) {
      UINT width = 0, height = 0;
      Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height);
      for (uint32_t name : names) {
        if (!Sink.Write(name, pixels, width, height, result.Error)) return result;
        ++result.Written;
      }
    }
    Sound.FrameWhole();
    result.LastTime = time;
    Progress.Frame(time, result.Written);
    if (stills && (nextAt == Options.At.size() || !PlayFastForward(driver, Options.At[nextAt]))) break;
  }
  return result;
}

int Fail(const std::string& Error) {
  std::fprintf(stderr, "ferrolith: %s\n", Error.c_str());
  return 1;
}

// What a signal left: the frames up to the one reached, each whole. The
// exit code is the shell's for the signal (130 for SIGINT, 143 for SIGTERM).
int Interrupted(const TCapturedFrames& Frames, const std::string& Where) {
  const int signal = CloseSignalNumber();
  const char* name = signal == SIGINT ? "SIGINT" : "SIGTERM";
  if (Frames.Written == 0)
    std::fprintf(stderr, "ferrolith: the capture was interrupted by %s before its first frame; nothing was written\n",
                 name);
  else
    std::fprintf(stderr, "ferrolith: the capture was interrupted by %s after the frame at %u ms; %s holds what was "
                 "written up to there, whole\n", name, Frames.LastTime, Where.c_str());
  return 128 + signal;
}

std::string MakeFolder(const fs::path& Folder) {
  std::error_code error;
  fs::create_directories(Folder, error);
  return error ? "cannot make the folder " + Folder.string() + ": " + error.message() : std::string();
}

TCaptureProgress MakeProgress(const TShowOptions& Options) {
  // The time taken counts loading.
  return TCaptureProgress(stderr, isatty(STDERR_FILENO) == 1, Options.To.value_or(LastFrameTime(Options.Fps)));
}

int CaptureToFolder(const TShowOptions& Options, const fs::path& Folder) {
  if (std::string error = MakeFolder(Folder); !error.empty()) return Fail(error);
  TSoundFile sound(Folder / "music.wav", Folder / "music.wav", Options.Fps);
  std::string failure;
  if (!sound.Open(failure)) return Fail(failure);
  TPngFolder sink(Folder);
  TCaptureProgress progress = MakeProgress(Options);
  const TCapturedFrames frames = CaptureFrames(Options, sink, sound, progress);
  failure = frames.Error;
  std::string placing;
  if (!sound.Place(placing) && failure.empty()) failure = placing;
  // The frames written are whole, also after a failure.
  progress.Finish(frames.Written, Folder.string() + "/");
  if (!failure.empty()) return Fail(failure);
  if (CloseSignalArrived()) return Interrupted(frames, Folder.string() + "/");
  return 0;
}

// Why ffmpeg could not write into Work: a full disk is named as such.
std::string FfmpegFailure(const fs::path& Output, const fs::path& Work) {
  // Less than this free is too little for the next piece of a video.
  constexpr uintmax_t LowSpaceBytes = 1 << 20;
  std::error_code error;
  const fs::space_info space = fs::space(Work, error);
  if (!error && space.available < LowSpaceBytes) return CannotWrite(Output, ENOSPC);
  return "ffmpeg could not write " + Output.string();
}

// Picture and sound are made side by side in a private folder beside the
// video, then joined there in one more pass, and the video is renamed into
// place: it appears whole or not at all, and no other file is touched.
int CaptureToVideo(const TShowOptions& Options, const fs::path& Output, const std::string& Ffmpeg) {
  if (fs::is_directory(Output)) return Fail("cannot write " + Output.string() + ": it is a folder");
  if (std::string error = MakeFolder(FolderOf(Output)); !error.empty()) return Fail(error);
  const TPrivateFolder work(FolderOf(Output));
  if (!work.Ok()) return Fail(work.Error());
  const std::string extension = Output.extension().string();
  const fs::path picture = work.Where() / ("picture" + extension), sound = work.Where() / "music.wav",
                 joined = work.Where() / ("video" + extension);
  TSoundFile music(sound, Output, Options.Fps);
  std::string failure;
  if (!music.Open(failure)) return Fail(failure);
  TVideoPipe pipe(Ffmpeg, picture.string(), static_cast<uint32_t>(Options.Width),
                  static_cast<uint32_t>(Options.Height), Options.Fps);
  if (!pipe.Ok()) return Fail("cannot start " + Ffmpeg);
  TVideoSink sink(pipe);
  TCaptureProgress progress = MakeProgress(Options);
  const TCapturedFrames frames = CaptureFrames(Options, sink, music, progress);
  const bool encoded = pipe.Finish();
  failure = frames.Error;
  if (failure.empty() && frames.Written > 0 && !encoded) failure = FfmpegFailure(Output, work.Where());
  std::string placing;
  if (!music.Place(placing) && failure.empty()) failure = placing;
  if (failure.empty() && frames.Written > 0) {
    std::vector<std::string> arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-i", picture.string()};
    if (!music.Silent()) arguments.insert(arguments.end(), {"-i", sound.string(), "-c:a", "aac"});
    arguments.insert(arguments.end(), {"-c:v", "copy", joined.string()});
    std::error_code renamed;
    if (!RunProgram(Ffmpeg, arguments))
      failure = FfmpegFailure(Output, work.Where());
    else if (fs::rename(joined, Output, renamed); renamed)
      failure = CannotWrite(Output, renamed.value());
  }
  if (!failure.empty()) {
    progress.EndRunningLine();
    return Fail(failure + "; nothing was written");
  }
  if (frames.Written > 0) progress.Finish(frames.Written, Output.string());
  else progress.EndRunningLine();
  if (CloseSignalArrived()) return Interrupted(frames, Output.string());
  return 0;
}
}  // namespace

int RunCapture(const TShowOptions& Options) {
  // Interrupted, the capture still ends its files; every signal only asks it to.
  const TCloseSignalGuard signals;
  if (const std::string problem = CheckCaptureTimes(Options); !problem.empty()) {
    std::fprintf(stderr, "ferrolith: %s\n", problem.c_str());
    return 2;
  }
  const fs::path output = Options.CaptureOutput;
  if (IsVideoTarget(Options.CaptureOutput)) {
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (!ffmpeg.empty()) return CaptureToVideo(Options, output, ffmpeg);
    std::fprintf(stderr, "ferrolith: ffmpeg not found; writing frames into the folder %s instead\n",
                 output.string().c_str());
  }
  return CaptureToFolder(Options, output);
}
