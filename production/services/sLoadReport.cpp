// sLoadReport.cpp: the one place loading problems are worded and said.
#include "sLoadReport.h"

#include <algorithm>
#include <set>

#include "sGlobals.h"
#include "window.h"

namespace {
std::set<std::string> Said;
std::string RefusedArchive;  // the path of an archive reported as a whole
bool Muted = false;
// How the reader's text for a name it did not find ends.
constexpr std::string_view NotFoundEnding = " resource not found! (ReadByName, ReadByNumber)";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool SameAscii(char a, char b) { return LowerAscii(a) == LowerAscii(b); }

// The reader names the item itself once it has found its header.
bool NamesItem(std::string_view Text, std::string_view Item) {
  const std::string quoted = "\"" + std::string(Item) + "\"";
  return std::search(Text.begin(), Text.end(), quoted.begin(), quoted.end(), SameAscii) != Text.end();
}
}  // namespace

void ReportLoadProblem(std::string_view File, std::string_view Item, std::string_view Reason) {
  std::string line(File);
  if (!Item.empty()) line += ", item \"" + std::string(Item) + "\"";
  line += ": " + std::string(Reason);
  if (Muted || !Said.insert(line).second) return;
  ShowNotice(line);
}

void ReportRefusedArchive() {
  if (!Resource) return;
  RefusedArchive = Resource->FileName;
  ReportLoadProblem(Resource->FileName, {},
                    Resource->ErrorText + "; the show plays without its textures, models and shaders");
}

void ReportArchiveLookup(std::string_view Item) {
  if (!Resource || Resource->FileName.empty() || Resource->FileName == RefusedArchive) return;
  const std::string& why = Resource->ErrorText;
  if (NamesItem(why, Item))  // found, but its bytes are damaged
    ReportLoadProblem(Resource->FileName, {}, why);
  else if (why.ends_with(NotFoundEnding))
    ReportLoadProblem(Resource->FileName, Item, "not in the archive");
  else  // the walk through the items broke down before reaching it
    ReportLoadProblem(Resource->FileName, Item, "not reached, the archive is damaged before it: " + why);
}

void MuteLoadReports() { Muted = true; }
