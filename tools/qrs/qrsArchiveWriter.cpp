// qrsArchiveWriter: lays out the archive in memory (signature, count, then
// header + payload per entry) and hands it to the all-or-nothing file write.
#include "qrsArchiveWriter.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <map>

#include "qorResource.h"
#include "qrsFiles.h"

namespace {

// Fixed level, so the same entries always give the same bytes.
constexpr int CompressionLevel = 9;

// Gives the key for the duplicate check: Logo and LOGO fold to the same text, while bytes outside
// a to z must match exactly.
std::string UpperAscii(std::string Text) {
  for (char& c : Text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return Text;
}

// Counts from one for the reader, so index 0 is shown as item 1.
std::string EntryLabel(size_t Index, const TqorArchiveEntry& Entry) {
  return "item " + std::to_string(Index + 1) + " \"" + Entry.Name + "\"";
}

// Empty when every entry can be stored, else what is wrong with the first bad one.
std::string FirstFault(const std::vector<TqorArchiveEntry>& Entries) {
  // The bound is that of a signed 32-bit number, so the count stays positive even when read as
  // one.
  if (Entries.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return "too many items";
  std::map<std::string, size_t> FirstWithName;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const TqorArchiveEntry& Entry = Entries[i];
    // AppendEntry copies the name into a fixed array and stores its length in one byte without
    // checking again, so it depends on this test.
    if (Entry.Name.empty() || Entry.Name.size() > TqorResourceItem::MaxNameLength) {
      return EntryLabel(i, Entry) + ": name must be 1 to " + std::to_string(TqorResourceItem::MaxNameLength) +
             " bytes, it has " + std::to_string(Entry.Name.size());
    }
    if (Entry.Data.size() > std::numeric_limits<uint32_t>::max()) return EntryLabel(i, Entry) + ": data of 4 GiB or more";
    // When the key exists, emplace keeps the old element and returns it, so Known gives the
    // earlier index. For logo, bar, LOGO the message names item 3 and item 1.
    const auto [Known, Inserted] = FirstWithName.emplace(UpperAscii(Entry.Name), i);
    if (!Inserted) {
      return EntryLabel(i, Entry) + " has the same name as " + EntryLabel(Known->second, Entries[Known->second]) +
             " (names match without regard to case)";
    }
  }
  return {};
}

// Expects an entry that has passed FirstFault. Compression comes before the first insert, so a
// failure leaves Archive unchanged.
bool AppendEntry(const TqorArchiveEntry& Entry, std::vector<uint8_t>& Archive, std::string& Fault) {
  TqorResourceItem Item;
  Item.NameLength = static_cast<uint8_t>(Entry.Name.size());
  std::memcpy(Item.NameChars.data(), Entry.Name.data(), Entry.Name.size());
  Item.Kind = Entry.Kind;
  Item.Size = static_cast<uint32_t>(Entry.Data.size());
  std::vector<uint8_t> Packed;
  if (Entry.Compress) {
    // PackedSize goes in as the buffer's capacity and comes back as the length used. compressBound
    // covers the worst case, and the later resize trims the surplus.
    uLongf PackedSize = compressBound(static_cast<uLong>(Entry.Data.size()));
    Packed.resize(PackedSize);
    if (compress2(Packed.data(), &PackedSize, Entry.Data.data(), static_cast<uLong>(Entry.Data.size()), CompressionLevel) != Z_OK ||
        PackedSize > std::numeric_limits<uint32_t>::max()) {
      Fault = "zlib cannot compress it";
      return false;
    }
    Packed.resize(PackedSize);
    Item.PackedSize = static_cast<uint32_t>(PackedSize);
    Item.Compressed = 1;
  }
  const auto Header = Item.Header();
  Archive.insert(Archive.end(), Header.begin(), Header.end());
  const std::vector<uint8_t>& Payload = Entry.Compress ? Packed : Entry.Data;
  Archive.insert(Archive.end(), Payload.begin(), Payload.end());
  return true;
}

}  // namespace

bool WriteArchive(const std::string& Path, const std::vector<TqorArchiveEntry>& Entries, std::string& Error) {
  if (const std::string Fault = FirstFault(Entries); !Fault.empty()) {
    Error = Path + ": " + Fault;
    return false;
  }
  std::vector<uint8_t> Archive(TqorResource::Signature.begin(), TqorResource::Signature.end());
  const auto Count = static_cast<uint32_t>(Entries.size());
  // The count is stored low byte first: 258 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) Archive.push_back(static_cast<uint8_t>(Count >> (8 * i)));
  // Everything is gathered in memory, so a fault in a later entry returns before the target file
  // is touched.
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (std::string Fault; !AppendEntry(Entries[i], Archive, Fault)) {
      Error = Path + ": " + EntryLabel(i, Entries[i]) + ": " + Fault;
      return false;
    }
  }
  return ReplaceFileContents(Path, Archive, Error);
}
