// ArchiveCheck.cpp: the list, group by group, and its verdict.
#include "ArchiveCheck.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "ItemChecks.h"
#include "qorResource.h"
#include "sTextures.h"

namespace {

// Prints one line per expected archive item and turns the failures into an exit code.
// RunArchiveCheck opens the archive, makes sure a device exists, then hands the report a name and
// a check function for one item at a time. The report gathers the held names in its constructor,
// looks the wanted name up among them, reads the item and lets the check judge its bytes. Finish
// must come last, because it compares the names asked for with the names held.
std::string ItemKind(const TqorResourceItem& Item) {
  std::string kind;
  switch (Item.Kind) {
    case 1: kind = "bitmap"; break;
    case 2: kind = "JPEG"; break;
    case 3:
    case 4: kind = "data"; break;
    default: kind = "kind " + std::to_string(Item.Kind);
  }
  return Item.Compressed != 0 ? kind + ", zlib" : kind;
}

bool SameName(std::string_view a, std::string_view b) {
  // Names of different lengths never match. The casts keep bytes above 127 from reaching tolower
  // as negative values, which it does not accept.
  return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

class TArchiveReport {
 public:
  TArchiveReport(TqorResource& archive, std::FILE* out) : Archive(archive), Out(out) {
    // Every name the archive holds, so a missing item is told from a damaged one.
    TqorResourceItem header;
    while (Archive.ReadNextHeader(header)) Names.push_back(header.Name());
    // The walk ends past the last item, or where the archive is damaged:
    // what comes after a break cannot be told from what is not there.
    if (!Archive.ErrorText.starts_with("no item after the")) WalkBroke = Archive.ErrorText;
    Archive.Rewind();
  }

  void Group(const char* title) { std::fprintf(Out, "%s\n", title); }

  void Item(const std::string& name, const std::function<TItemVerdict(std::span<const uint8_t>)>& check) {
    // Recorded before any outcome is known, so Finish also counts missing and damaged items in its
    // total.
    Read.push_back(name);
    if (std::ranges::none_of(Names, [&](const std::string& held) { return SameName(held, name); })) {
      // A walk that broke off cannot prove an item absent, so the state is "unread" here; it still
      // counts as a failure.
      if (!WalkBroke.empty()) return Line(name, "unread", "", "not reached, the archive is damaged before it: " + WalkBroke);
      return Line(name, "missing", "", "the archive has no item of this name");
    }
    TqorResourceItem item;
    if (!Archive.ReadByName(name, item)) return Line(name, "damaged", "", Archive.ErrorText);
    const TItemVerdict verdict = check(item.Bytes());
    if (verdict.Good) {
      // Printed here and not through Line, which would count the item as failed.
      std::fprintf(Out, "  %-14s %-8s %-13s %s\n", name.c_str(), "found", ItemKind(item).c_str(), verdict.Text.c_str());
      return;
    }
    Line(name, "found", ItemKind(item), verdict.Text);
  }

  // The items nobody reads, then the verdict; 0 when everything was good.
  int Finish() {
    std::string unused;
    for (const std::string& name : Names)
      if (std::ranges::none_of(Read, [&](const std::string& read) { return SameName(read, name); }))
        unused += " " + name;
    // Names nobody asked for are only listed; they leave Failed alone, so they cannot change the
    // exit code.
    if (!unused.empty()) std::fprintf(Out, "not read by the show:%s\n", unused.c_str());
    if (Failed == 0) {
      std::fprintf(Out, "%zu items: all good\n", Read.size());
      return 0;
    }
    // With 5 names asked for and 1 failure this prints "5 items: 1 fails".
    std::fprintf(Out, "%zu items: %zu %s\n", Read.size(), Failed, Failed == 1 ? "fails" : "fail");
    return 1;
  }

 private:
  void Line(const std::string& name, const char* state, const std::string& kind, const std::string& why) {
    ++Failed;
    std::fprintf(Out, "  %-14s %-8s %-13s FAILS: %s\n", name.c_str(), state, kind.c_str(), why.c_str());
  }

  TqorResource& Archive;
  std::FILE* Out;
  std::vector<std::string> Names, Read;
  std::string WalkBroke;
  size_t Failed = 0;
};

}  // namespace

int RunArchiveCheck(const std::string& Path, std::FILE* out) {
  TqorResource archive;
  try {
    // Opening can fail in two ways, by returning false with ErrorText set or by throwing
    // EqorFileOpenError; both end in 1.
    if (!archive.Open(Path)) {
      std::fprintf(stderr, "ferrolith: %s: %s\n", Path.c_str(), archive.ErrorText.c_str());
      return 1;
    }
  } catch (const EqorFileOpenError& error) {
    std::fprintf(stderr, "ferrolith: %s\n", error.what());
    return 1;
  }
  // Tested before any item, since the shader check calls through this pointer.
  if (!CheckDevice()) {
    std::fprintf(stderr, "ferrolith: no device to make the items on\n");
    return 1;
  }
  std::fprintf(out, "%s: %d items\n", Path.c_str(), archive.ItemCount);
  TArchiveReport report(archive, out);
  report.Group("textures (D3DXCreateTextureFromFileInMemory, every choice at its default)");
  for (const std::string& key : TextureKeys()) report.Item(key, CheckTexture);
  report.Group("pixel shaders (D3DXCompileShader)");
  for (const TShaderItem& shader : ShaderItems)
    report.Item(shader.Item, [&](std::span<const uint8_t> source) { return CheckShader(shader, source); });
  report.Group("meshes");
  for (const char* mesh : MeshItems) report.Item(mesh, CheckMesh);
  return report.Finish();
}
