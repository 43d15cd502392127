// qorResource: reader of the resource archive, the one file that carries the
// show's art (texture images, shader sources, packed meshes).
//
// Layout, little-endian:
//   "qorResource1.00" (15 bytes), item count (int32), then the items back to
//   back, each a 68-byte header followed by its payload. The payload is Size
//   bytes when stored plain, or a PackedSize-byte zlib stream that inflates to
//   exactly Size bytes.
//
// The archive is outside input, so every header is checked against the file
// before anything is allocated or read: a damaged item makes the lookup fail
// with ErrorText saying what is wrong, never a crash or a wild allocation.
// Only a file that cannot be opened at all throws (EqorFileOpenError).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

// Thrown by TqorResource::Open when the archive file cannot be opened.
// what() reads: Cannot open file "PATH". <reason>
class EqorFileOpenError : public std::system_error {
 public:
  EqorFileOpenError(const std::string& FileName, std::error_code Code);
  const char* what() const noexcept override { return Message.c_str(); }

 private:
  std::string Message;
};

// One archive item: the 68 header bytes as they stand in the file, and the
// item's bytes (inflated when stored compressed).
struct TqorResourceItem {
  static constexpr size_t HeaderSize = 68;
  static constexpr size_t MaxNameLength = 40;

  uint8_t NameLength = 0;                          // offset 0
  std::array<char, MaxNameLength> NameChars{};     // offset 1; the first NameLength count
  uint8_t Kind = 0;                                // offset 41: 1 bitmap, 2 JPEG, 3/4 data
  std::array<uint8_t, 6> Reserved42{};             // offset 42, not interpreted
  uint32_t Size = 0;                               // offset 48: bytes after inflation
  uint32_t PackedSize = 0;                         // offset 52: stored bytes when compressed
  std::array<uint8_t, 8> Reserved56{};             // offset 56, not interpreted
  uint8_t Compressed = 0;                          // offset 64: non-zero = zlib stream
  std::array<uint8_t, 3> Reserved65{};             // offset 65, not interpreted

  std::unique_ptr<uint8_t[]> Data;  // Size bytes, null when empty

  // The name as text; empty for an empty record.
  std::string Name() const;
  // Data as a byte range of Size bytes (empty when Data is null).
  std::span<const uint8_t> Bytes() const;
  // Bytes the payload occupies in the file.
  uint32_t StoredSize() const { return Compressed != 0 ? PackedSize : Size; }

  // Decodes/encodes the 68 header bytes; Data is not touched.
  void SetHeader(std::span<const uint8_t, HeaderSize> Header);
  std::array<uint8_t, HeaderSize> Header() const;
};

class TqorResource {
 public:
  static constexpr std::string_view Signature = "qorResource1.00";
  static constexpr int64_t FirstItemOffset = 19;  // signature + item count

  TqorResource() = default;  // empty reader: nothing open
  ~TqorResource();           // closes the file
  TqorResource(const TqorResource&) = delete;
  TqorResource& operator=(const TqorResource&) = delete;

  // Opens the archive and reads its item count. True at once, changing
  // nothing, while a file is open. A file that cannot be opened throws
  // EqorFileOpenError. A wrong signature ("Not qor resource file! (Open/Load)")
  // or an item count the file cannot hold returns false with ErrorText set;
  // the file then stays open with ItemCount 0, so every lookup finds nothing.
  bool Open(const std::string& Name);

  // Back to the first item header (reopening FileName after a Close).
  void Rewind();

  // Finds the first item whose name matches Name without regard to ASCII case
  // and fills Item with its header and bytes. Every lookup starts from the
  // first item. False with Item empty and ErrorText set when the name is not
  // there or the archive is damaged on the way to it.
  bool ReadByName(std::string_view Name, TqorResourceItem& Item);

  // Reads the next item header into Item (Data released) and moves on to the
  // header after it. False with Item empty and ErrorText set when there is no
  // further item or the header does not fit the file; the walk ends there.
  bool ReadNextHeader(TqorResourceItem& Item);

  // Reads the payload of the header just read into Item.Data, inflating it
  // when compressed. False with Item empty and ErrorText set when the bytes
  // are missing or the stream does not inflate to exactly Size bytes.
  bool ReadItemData(TqorResourceItem& Item);

  void Close();  // closes the file; ItemCount becomes 0
  static void FreeItem(TqorResourceItem& Item);  // releases Data

  struct FileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
  };

  std::unique_ptr<std::FILE, FileCloser> Stream;
  int32_t ItemCount = 0;
  int32_t ItemIndex = 0;  // headers examined since the last rewind
  std::string FileName;
  std::string ErrorText;

 private:
  bool ReadAt(int64_t Offset, std::span<uint8_t> Bytes);
  bool PayloadFits(TqorResourceItem& Item);  // else Fail with the reason
  bool Fail(TqorResourceItem& Item, const std::string& Text);
  bool InflateInto(TqorResourceItem& Item, std::span<const uint8_t> Packed);
  std::string ItemLabel(const TqorResourceItem& Item) const;

  int64_t FileSize = 0;
  int64_t NextHeaderOffset = FirstItemOffset;
  int64_t PayloadOffset = 0;  // of the header read last
};
