// sLoadReport: what loading could not use, said while the show plays on
// without it. Each problem is one line naming the file, the item and the
// reason, through the window layer's notice (stderr on a desktop, a notice
// beside the show in a page); a problem already said is not said again, so
// playing the show again from its start repeats nothing.
#pragma once

#include <string>
#include <string_view>

// A problem with one item of a file; an empty Item means the file as a whole.
void ReportLoadProblem(std::string_view File, std::string_view Item, std::string_view Reason);

// After a failed Resource->Open: the archive as a whole, once. The lookups
// that then find nothing are not reported one by one.
void ReportRefusedArchive();
// After a failed Resource->ReadByName(Item): the reader's reason. Nothing
// while no archive is being read, or after ReportRefusedArchive.
void ReportArchiveLookup(std::string_view Item);

// For a process that loads only to warm a cache up: it says nothing, since
// the show beside it says all of it.
void MuteLoadReports();
