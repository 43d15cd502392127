// Capture.cpp: stepping the show, choosing frames, writing pictures and sound.
#include "Capture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "CaptureProgress.h"
#include "Demo.h"
#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "MusicTrack.h"
#include "PngFile.h"
#include "VideoPipe.h"
#include "close_signals.h"
#include "qorEngine.h"
#include "ShowTimeline.h"

namespace fs = std::filesystem;

namespace {
bool IsVideoName(const fs::path& path) { return path.extension() == ".mp4" || path.extension() == ".mkv"; }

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

// The frames of the show, handed to Sink: every frame of the range, or only
// the first at or after each of the listed times. A range that starts later
// is reached by fast-forwarding on the capture's own frame grid, and the
// music starts at its first frame. False with Error set when writing failed
// or the show closed itself before a listed time or the range; a close
// signal ends it early with what was written so far. Where names the output
// in the closing progress line.
bool CaptureFrames(const TShowOptions& Options, TFrameSink& Sink, TWavWriter* Wav, TMusicTrack* Music,
                   const std::string& Where, std::string& Error) {
  const uint32_t end = Options.To.value_or(ShowLengthMs);
  TCaptureProgress progress(stderr, isatty(STDERR_FILENO) == 1, end);  // the time taken counts loading
  THeadlessShow show(Options.Width, Options.Height);
  show.Load();
  TFrameDriver driver(Options.Fps);
  driver.FollowGrid();
  std::vector<D3DCOLOR> pixels;
  size_t nextAt = 0;
  uint64_t written = 0;
  const auto finish = [&](bool ok) {
    progress.Finish(written, Where);
    return ok;
  };
  // The show closed before Time. Stopped from outside, what was written is
  // complete, and that is all the user asked for.
  const auto endedBefore = [&](uint32_t Time) {
    if (CloseSignalArrived()) return finish(true);
    Error = "the show ended before demo time " + std::to_string(Time) + " ms";
    return finish(false);
  };
  if (Options.From > 0) {
    if (!PlayFastForward(driver, Options.From)) return endedBefore(Options.From);
    if (Music) Music->SkipTo(driver.NextFrameTime());
    std::fprintf(stderr, "capture: %s\n", DescribeFastForward(driver.LastFastForward()).c_str());
  }
  while (driver.Step()) {
    const uint32_t time = driver.DemoTimeOf(driver.FrameIndex());
    // Without an end of its own the capture keeps the frame that closes the show.
    if (Options.To && time >= *Options.To) break;
    if (Wav && Music) Wav->Append(Music->ReadUntil(time));
    std::vector<uint32_t> names;
    if (Options.At.empty()) names.push_back(time);
    for (; nextAt < Options.At.size() && time >= Options.At[nextAt]; ++nextAt) names.push_back(Options.At[nextAt]);
    if (!names.empty()) {
      UINT width = 0, height = 0;
      Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height);
      for (uint32_t name : names) {
        if (!Sink.Write(name, pixels, width, height, Error)) return finish(false);
        ++written;
      }
    }
    progress.Frame(time, written);
    if (!Options.At.empty() && nextAt == Options.At.size()) break;
  }
  if (nextAt < Options.At.size()) return endedBefore(Options.At[nextAt]);
  if (written == 0) return endedBefore(Options.From);
  return finish(true);
}

std::unique_ptr<TMusicTrack> OpenMusic() {
  const std::string path = ShowFilePath("Ferrolith.ogg");
  std::unique_ptr<TMusicTrack> music = TMusicTrack::Open(path);
  if (!music) std::fprintf(stderr, "ferrolith: no playable music at %s; the capture is silent\n", path.c_str());
  return music;
}

int Fail(const std::string& Error) {
  std::fprintf(stderr, "ferrolith: %s\n", Error.c_str());
  return 1;
}

int CaptureToFolder(const TShowOptions& Options, const fs::path& Folder) {
  std::error_code error;
  fs::create_directories(Folder, error);
  if (error) return Fail("cannot make the folder " + Folder.string() + ": " + error.message());
  std::unique_ptr<TMusicTrack> music = OpenMusic();
  std::optional<TWavWriter> wav;
  if (music) {
    wav.emplace((Folder / "music.wav").string(), music->Channels(), music->SampleRate());
    if (!wav->Ok()) return Fail("cannot write " + (Folder / "music.wav").string());
  }
  TPngFolder sink(Folder);
  std::string failure;
  if (!CaptureFrames(Options, sink, wav ? &*wav : nullptr, music.get(), Folder.string() + "/", failure))
    return Fail(failure);
  if (wav && !wav->Finish()) return Fail("cannot write " + (Folder / "music.wav").string());
  return 0;
}

// Picture and sound are made side by side, then joined in one more pass.
int CaptureToVideo(const TShowOptions& Options, const fs::path& Output, const std::string& Ffmpeg) {
  const fs::path pictureOnly = fs::path(Output).replace_extension(".picture" + Output.extension().string());
  const fs::path sound = fs::path(Output).replace_extension(".music.wav");
  std::unique_ptr<TMusicTrack> music = OpenMusic();
  std::optional<TWavWriter> wav;
  if (music) wav.emplace(sound.string(), music->Channels(), music->SampleRate());
  TVideoPipe pipe(Ffmpeg, pictureOnly.string(), static_cast<uint32_t>(Options.Width),
                  static_cast<uint32_t>(Options.Height), Options.Fps);
  if (!pipe.Ok()) return Fail("cannot start " + Ffmpeg);
  TVideoSink sink(pipe);
  std::string failure;
  const bool captured = CaptureFrames(Options, sink, wav ? &*wav : nullptr, music.get(), Output.string(), failure);
  const bool encoded = pipe.Finish();
  const bool withSound = wav && wav->Finish();
  bool joined = false;
  if (captured && encoded) {
    std::vector<std::string> arguments = {"-hide_banner", "-loglevel", "error", "-y", "-i", pictureOnly.string()};
    if (withSound) arguments.insert(arguments.end(), {"-i", sound.string(), "-c:a", "aac"});
    arguments.insert(arguments.end(), {"-c:v", "copy", Output.string()});
    joined = RunProgram(Ffmpeg, arguments);
  }
  std::error_code ignored;
  fs::remove(pictureOnly, ignored);
  fs::remove(sound, ignored);
  if (!captured) return Fail(failure);
  if (!encoded || !joined) return Fail("ffmpeg could not write " + Output.string());
  return 0;
}
}  // namespace

int RunCapture(const TShowOptions& Options) {
  const fs::path output = Options.CaptureOutput;
  if (IsVideoName(output)) {
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (!ffmpeg.empty()) return CaptureToVideo(Options, output, ffmpeg);
    std::fprintf(stderr, "ferrolith: ffmpeg not found; writing frames into the folder %s instead\n",
                 output.string().c_str());
  }
  return CaptureToFolder(Options, output);
}
