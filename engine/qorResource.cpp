// qorResource: archive reader. Every read goes through ReadAt, which refuses
// anything past the end of the file, and every allocation is bounded by what
// the file can back, so a damaged archive costs a failed lookup, nothing more.
#include "qorResource.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Deflate codes at best 258 repeated bytes in two bits, so a stream can never
// inflate to more than 1032 times its own length: a Size beyond that is a lie.
constexpr uint64_t MaxInflateRatio = 1032;

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// an int. The bytes 10 02 00 00 (hex) give 528 on a host of any byte order.
uint32_t ReadLittleEndian32(const uint8_t* Bytes) {
  return uint32_t{Bytes[0]} | uint32_t{Bytes[1]} << 8 | uint32_t{Bytes[2]} << 16 | uint32_t{Bytes[3]} << 24;
}

// The inverse of ReadLittleEndian32: 528 becomes 10 02 00 00 (hex).
void WriteLittleEndian32(uint32_t Value, uint8_t* Bytes) {
  for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<uint8_t>(Value >> (8 * i));
}

// Independent of the locale; bytes outside a to z must match exactly.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// Null when the memory is not there; the caller reports it like any other fault.
std::unique_ptr<uint8_t[]> AllocateBytes(uint32_t Size) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[Size]); }

// Ends the inflation on each way out of InflateInto. Copying is barred because two copies would
// release the same zlib state.
struct InflateStream {
  z_stream Z{};
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() { inflateEnd(&Z); }
};

}  // namespace

EqorFileOpenError::EqorFileOpenError(const std::string& FileName, std::error_code Code)
    : std::system_error(Code), Message("Cannot open file \"" + FileName + "\". " + Code.message()) {}

// The stored length is a raw byte and can reach 255, so it is capped to the array.
std::string TqorResourceItem::Name() const {
  return std::string(NameChars.data(), std::min<size_t>(NameLength, MaxNameLength));
}

// Empty while no data is loaded, even if the header gave a nonzero Size.
std::span<const uint8_t> TqorResourceItem::Bytes() const {
  return Data ? std::span<const uint8_t>(Data.get(), Size) : std::span<const uint8_t>();
}

// Unpacks the fields without judging them; ReadNextHeader does the checks. The reserved bytes are
// kept so that Header can write the same record back. Data is not touched.
void TqorResourceItem::SetHeader(std::span<const uint8_t, HeaderSize> Header) {
  NameLength = Header[0];
  std::memcpy(NameChars.data(), &Header[1], MaxNameLength);
  Kind = Header[41];
  std::memcpy(Reserved42.data(), &Header[42], Reserved42.size());
  Size = ReadLittleEndian32(&Header[48]);
  PackedSize = ReadLittleEndian32(&Header[52]);
  std::memcpy(Reserved56.data(), &Header[56], Reserved56.size());
  Compressed = Header[64];
  std::memcpy(Reserved65.data(), &Header[65], Reserved65.size());
}

// Must mirror the offsets in SetHeader exactly.
std::array<uint8_t, TqorResourceItem::HeaderSize> TqorResourceItem::Header() const {
  std::array<uint8_t, HeaderSize> Header{};
  Header[0] = NameLength;
  std::memcpy(&Header[1], NameChars.data(), MaxNameLength);
  Header[41] = Kind;
  std::memcpy(&Header[42], Reserved42.data(), Reserved42.size());
  WriteLittleEndian32(Size, &Header[48]);
  WriteLittleEndian32(PackedSize, &Header[52]);
  std::memcpy(&Header[56], Reserved56.data(), Reserved56.size());
  Header[64] = Compressed;
  std::memcpy(&Header[65], Reserved65.data(), Reserved65.size());
  return Header;
}

TqorResource::~TqorResource() { Close(); }

// An open reader keeps its file and ignores Name until Close. A file that cannot be opened throws;
// one with the wrong content returns false with the reason in ErrorText and ItemCount at 0, so
// lookups find nothing.
bool TqorResource::Open(const std::string& Name) {
  if (Stream) return true;
  ItemCount = 0;
  ItemIndex = 0;
  FileName = Name;
  NextHeaderOffset = FirstItemOffset;

  std::FILE* File = std::fopen(Name.c_str(), "rb");
  if (File == nullptr) throw EqorFileOpenError(Name, std::error_code(errno, std::generic_category()));
  Stream.reset(File);
  // fopen happily opens a folder; treat it as the unreadable file it is.
  struct stat Info {};
  if (fstat(fileno(File), &Info) == 0 && S_ISDIR(Info.st_mode)) {
    Stream.reset();
    throw EqorFileOpenError(Name, std::make_error_code(std::errc::is_a_directory));
  }
  // Info starts zeroed, so if fstat failed the size is 0 and the signature read below is refused.
  FileSize = Info.st_size;

  std::array<uint8_t, Signature.size()> Found{};
  if (!ReadAt(0, Found) || std::memcmp(Found.data(), Signature.data(), Signature.size()) != 0) {
    ErrorText = "Not qor resource file! (Open/Load)";
    return false;
  }
  std::array<uint8_t, 4> Count{};
  if (!ReadAt(Signature.size(), Count)) {
    ErrorText = "the item count is cut short by the end of the file";
    return false;
  }
  // Read as signed, so a stored FFFFFFFF (hex) becomes -1 and is refused.
  const auto Stored = static_cast<int32_t>(ReadLittleEndian32(Count.data()));
  // Every item takes at least its header, which bounds any honest count.
  const int64_t MostItems = (FileSize - FirstItemOffset) / static_cast<int64_t>(TqorResourceItem::HeaderSize);
  if (Stored < 0 || Stored > MostItems) {
    ErrorText = "item count " + std::to_string(Stored) + " is impossible for a file of " +
                std::to_string(FileSize) + " bytes (at most " + std::to_string(MostItems) + " items fit)";
    return false;
  }
  ItemCount = Stored;
  return true;
}

void TqorResource::Rewind() {
  // An unnamed reader has nothing to reopen; its lookups simply find nothing.
  if (!FileName.empty()) Open(FileName);
  // Set here as well because Open returns early, without resetting them, when the file is already
  // open.
  NextHeaderOffset = FirstItemOffset;
  ItemIndex = 0;
}

// Scans from the first item on each call, reading headers only until a name matches, so the first
// of several equal names wins. A bad header ends the search, since the next header's place depends
// on it. After Close the lookup reopens the file through Rewind, which can throw.
bool TqorResource::ReadByName(std::string_view Name, TqorResourceItem& Item) {
  Rewind();
  while (ItemIndex < ItemCount) {
    if (!ReadNextHeader(Item)) return false;
    if (SameNameIgnoringCase(Item.Name(), Name)) return ReadItemData(Item);
  }
  return Fail(Item, std::string(Name) + " resource not found! (ReadByName, ReadByNumber)");
}

// Steps to the next item and leaves its payload place in PayloadOffset, which ReadItemData relies
// on: load an item before reading the next header. The old payload is freed even when the step
// fails.
bool TqorResource::ReadNextHeader(TqorResourceItem& Item) {
  FreeItem(Item);
  if (!Stream || ItemIndex >= ItemCount) {
    return Fail(Item, "no item after the " + std::to_string(ItemIndex) + " already read");
  }
  // Counted before the read, so messages number items from 1.
  ++ItemIndex;
  std::array<uint8_t, TqorResourceItem::HeaderSize> Header{};
  if (!ReadAt(NextHeaderOffset, Header)) {
    return Fail(Item, "item " + std::to_string(ItemIndex) + ": header cut short by the end of the file");
  }
  Item.SetHeader(Header);
  if (Item.NameLength > TqorResourceItem::MaxNameLength) {
    return Fail(Item, "item " + std::to_string(ItemIndex) + ": name length " + std::to_string(Item.NameLength) + " is above " +
                          std::to_string(TqorResourceItem::MaxNameLength));
  }
  PayloadOffset = NextHeaderOffset + static_cast<int64_t>(TqorResourceItem::HeaderSize);
  if (!PayloadFits(Item)) return false;
  NextHeaderOffset = PayloadOffset + Item.StoredSize();
  return true;
}

// The fields are checked again because the caller holds Item between the two calls and may have
// changed it. An item of Size 0 succeeds with Data left null.
bool TqorResource::ReadItemData(TqorResourceItem& Item) {
  FreeItem(Item);
  if (!PayloadFits(Item)) return false;
  const std::string Label = ItemLabel(Item);
  // The product needs 64 bits: 5,000,000 packed bytes allow 5,160,000,000, beyond 32 bits.
  // Checking before the allocation keeps a false Size from claiming memory; 10 packed bytes allow
  // at most 10,320.
  if (Item.Compressed != 0 && uint64_t{Item.Size} > uint64_t{Item.PackedSize} * MaxInflateRatio) {
    return Fail(Item, Label + ": size " + std::to_string(Item.Size) + " is more than a zlib stream of " +
                          std::to_string(Item.PackedSize) + " bytes can hold");
  }
  std::vector<uint8_t> Packed;
  std::unique_ptr<uint8_t[]> Buffer;
  if (Item.Compressed != 0) Packed.resize(Item.PackedSize);
  if (Item.Size > 0) {
    Buffer = AllocateBytes(Item.Size);
    if (!Buffer) return Fail(Item, Label + ": no memory for " + std::to_string(Item.Size) + " bytes");
  }
  const std::span<uint8_t> Stored = Item.Compressed != 0 ? std::span<uint8_t>(Packed) : std::span<uint8_t>(Buffer.get(), Item.Size);
  if (!ReadAt(PayloadOffset, Stored)) {
    return Fail(Item, Label + ": cannot read its " + std::to_string(Stored.size()) + " bytes");
  }
  // Handed over before inflating because InflateInto writes into Item.Data; on failure, Fail
  // releases it with the rest of the item.
  Item.Data = std::move(Buffer);
  return Item.Compressed == 0 || InflateInto(Item, Packed);
}

// Succeeds only if the stream ends after exactly Size bytes.
bool TqorResource::InflateInto(TqorResourceItem& Item, std::span<const uint8_t> Packed) {
  InflateStream Inflater;
  z_stream& Z = Inflater.Z;
  if (inflateInit(&Z) != Z_OK) return Fail(Item, ItemLabel(Item) + ": zlib cannot start inflating");
  // zlib wants somewhere to write even when the item is empty; the spare byte
  // also catches a stream that has more to give than Size.
  uint8_t Spare = 0;
  Z.next_in = const_cast<Bytef*>(Packed.data());
  Z.avail_in = static_cast<uInt>(Packed.size());
  Z.next_out = Item.Data ? Item.Data.get() : &Spare;
  Z.avail_out = Item.Size;
  int Status = inflate(&Z, Z_FINISH);
  // The output can be full before zlib has seen the stream's end, so a second pass offers one
  // spare byte. For a Size of 100, a stream of 100 bytes now reaches its end with the spare
  // unused, while one of 101 fills it and is refused.
  if ((Status == Z_OK || Status == Z_BUF_ERROR) && Z.avail_out == 0) {
    Z.next_out = &Spare;
    Z.avail_out = 1;
    Status = inflate(&Z, Z_FINISH);
    if (Z.avail_out == 0) {
      return Fail(Item, ItemLabel(Item) + ": zlib stream inflates to more than its size of " + std::to_string(Item.Size) + " bytes");
    }
  }
  switch (Status) {
    case Z_STREAM_END:
      // A stream can also end early: 90 bytes for a Size of 100 is an error, not a short item.
      if (Z.total_out == Item.Size) return true;
      return Fail(Item, ItemLabel(Item) + ": zlib stream inflates to only " + std::to_string(Z.total_out) + " of its " +
                            std::to_string(Item.Size) + " bytes");
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
      return Fail(Item, ItemLabel(Item) + ": corrupt zlib stream (" + (Z.msg != nullptr ? Z.msg : "needs a preset dictionary") + ")");
    case Z_MEM_ERROR:
      return Fail(Item, ItemLabel(Item) + ": no memory to inflate");
    default:  // the input ran out before the stream's end
      return Fail(Item, ItemLabel(Item) + ": zlib stream cut short after " + std::to_string(Z.total_out) + " of " +
                            std::to_string(Item.Size) + " bytes");
  }
}

// FileName is kept, so a later lookup can reopen the archive.
void TqorResource::Close() {
  Stream.reset();
  ItemCount = 0;
}

void TqorResource::FreeItem(TqorResourceItem& Item) { Item.Data.reset(); }

// Compares against the bytes left instead of adding to Offset, so nothing can overflow: in a file
// of 100 bytes, offset 90 allows 10 bytes and refuses 11. Each read seeks first, so none depends
// on where the last one stopped.
bool TqorResource::ReadAt(int64_t Offset, std::span<uint8_t> Bytes) {
  if (!Stream || Offset < 0 || Offset > FileSize || static_cast<int64_t>(Bytes.size()) > FileSize - Offset) return false;
  if (Bytes.empty()) return true;
  return fseeko(Stream.get(), Offset, SEEK_SET) == 0 && std::fread(Bytes.data(), 1, Bytes.size(), Stream.get()) == Bytes.size();
}

// A payload may end exactly at the end of the file: with FileSize 500 and PayloadOffset 420, 80
// bytes fit and 81 do not.
bool TqorResource::PayloadFits(TqorResourceItem& Item) {
  const int64_t BytesLeft = FileSize - PayloadOffset;
  if (Item.StoredSize() <= BytesLeft) return true;
  return Fail(Item, ItemLabel(Item) + ": payload of " + std::to_string(Item.StoredSize()) +
                        " bytes runs past the end of the file (" + std::to_string(BytesLeft) + " bytes left)");
}

// Resets the whole item so that no half-read fields or data remain. Callers build Text from the
// item first, and it returns false so that they can return its result directly.
bool TqorResource::Fail(TqorResourceItem& Item, const std::string& Text) {
  ErrorText = Text;
  Item = TqorResourceItem{};
  return false;
}

std::string TqorResource::ItemLabel(const TqorResourceItem& Item) const {
  return "item " + std::to_string(ItemIndex) + " \"" + Item.Name() + "\"";
}
