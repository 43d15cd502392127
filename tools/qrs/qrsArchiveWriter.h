// qrsArchiveWriter: builds resource archives, for the asset generator and the
// qrs tool. The layout is the one TqorResource reads; the bytes the reader
// does not interpret are written as zero, so equal input gives equal files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TqorArchiveEntry {
  std::string Name;            // 1..40 bytes
  uint8_t Kind = 3;            // 1 bitmap, 2 JPEG, 3/4 plain data
  bool Compress = false;       // store as a zlib stream (deterministic: fixed level 9)
  std::vector<uint8_t> Data;
};

// Writes the whole archive to Path through a temporary file in the same folder and a rename,
// so a failure leaves no partial file. Returns false with a one-line Error (naming the file and the fault).
// Refused: a name outside 1..40 bytes, two names equal without regard to ASCII case
// (a lookup would only ever find the first), data of 4 GiB or more.
bool WriteArchive(const std::string& Path, const std::vector<TqorArchiveEntry>& Entries, std::string& Error);
