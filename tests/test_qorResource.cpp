// Tests of the archive reader: lookups, the refused archives, every kind of
// damage a file can carry, and a seeded storm of random damage.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "archiveTestSupport.h"
#include "qorResource.h"
#include "qrsArchiveWriter.h"

namespace {

// ErrorText for a missing item is the name as the caller spelled it, followed by this text.
const char* const NotFoundSuffix = " resource not found! (ReadByName, ReadByNumber)";

// Item order matters to the damage cases: Chip1Top comes first, Bogancs last.
std::vector<TqorArchiveEntry> SampleEntries() {
  // Repeated text gives the packer something that shrinks well. Empty and Hollow cover both ways
  // of having no data: stored plain with nothing behind the header, and stored as compressed.
  std::string Shader;
  for (int i = 0; i < 80; ++i) Shader += "float4 BlurShader(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv); }\n";
  return {
      {"Chip1Top", 1, false, PatternBytes(3000, 13)},
      {"pshBlur", 3, true, std::vector<uint8_t>(Shader.begin(), Shader.end())},
      {"Empty", 3, false, {}},
      {"Hollow", 4, true, {}},
      {"Bogancs", 3, true, PatternBytes(20000, 7)},
  };
}

// A failed lookup must leave no trace of an earlier result, so the tests call this on items that
// may have been filled before.
void ExpectEmpty(const TqorResourceItem& Item) {
  EXPECT_EQ(Item.Data, nullptr);
  EXPECT_EQ(Item.Size, 0u);
  EXPECT_EQ(Item.PackedSize, 0u);
  EXPECT_EQ(Item.NameLength, 0);
  EXPECT_EQ(Item.Compressed, 0);
}

// Where item Index's header starts, walking the stored sizes.
size_t HeaderOffset(const std::vector<uint8_t>& Bytes, int Index) {
  // Each step trusts the stored size in the header before it, so the items in front of Index must
  // be undamaged. There is no bounds check here.
  size_t Offset = TqorResource::FirstItemOffset;
  for (int i = 0; i < Index; ++i) {
    TqorResourceItem Item;
    Item.SetHeader(std::span<const uint8_t, TqorResourceItem::HeaderSize>(&Bytes[Offset], TqorResourceItem::HeaderSize));
    Offset += TqorResourceItem::HeaderSize + Item.StoredSize();
  }
  return Offset;
}

// Writes the low byte first, as the archive stores its numbers: 20001 = 0x4E21 becomes 21 4E 00
// 00.
void PatchU32(std::vector<uint8_t>& Bytes, size_t Offset, uint32_t Value) {
  for (int i = 0; i < 4; ++i) Bytes[Offset + i] = static_cast<uint8_t>(Value >> (8 * i));
}

uint32_t U32At(const std::vector<uint8_t>& Bytes, size_t Offset) {
  uint32_t Value = 0;
  // Starts at the highest byte and shifts left, which reverses PatchU32 regardless of the host's
  // byte order.
  for (int i = 3; i >= 0; --i) Value = Value << 8 | Bytes[Offset + i];
  return Value;
}

class ResourceArchive : public testing::Test {
 protected:
  void SetUp() override {
    std::string Error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
    // half-written archive.
    ASSERT_TRUE(WriteArchive(Path, Entries, Error)) << Error;
    Good = ReadBytes(Path);
  }

  // Folder must be declared before Path, because members are initialised in declaration order and
  // Path is built from it.
  TScratchFolder Folder;
  const std::string Path = Folder / "Ferrolith.qrs";
  const std::vector<TqorArchiveEntry> Entries = SampleEntries();
  // The undamaged bytes of the archive. Tests damage a copy and write that over Path, which gives
  // every case the same starting point.
  std::vector<uint8_t> Good;
};

TEST_F(ResourceArchive, FindsEveryItemByteExactWhateverTheCaseAndOrder) {
  struct Lookup {
    const char* Name;
    size_t Entry;
  };
  // Each lookup follows one that left the file somewhere else.
  const Lookup Lookups[] = {{"Bogancs", 4}, {"chip1top", 0}, {"PSHBLUR", 1}, {"empty", 2}, {"Hollow", 3}, {"Chip1Top", 0}, {"bogancs", 4}};
  TqorResource Resource;
  ASSERT_TRUE(Resource.Open(Path));
  EXPECT_EQ(Resource.ItemCount, 5);
  TqorResourceItem Item;
  for (const Lookup& L : Lookups) {
    const TqorArchiveEntry& Expected = Entries[L.Entry];
    ASSERT_TRUE(Resource.ReadByName(L.Name, Item)) << L.Name << ": " << Resource.ErrorText;
    // The item carries the spelling stored in the archive, so a lookup of "chip1top" yields
    // "Chip1Top".
    EXPECT_EQ(Item.Name(), Expected.Name);
    EXPECT_EQ(Item.Kind, Expected.Kind);
    EXPECT_EQ(Item.Compressed != 0, Expected.Compress);
    // Size is the unpacked length for compressed items too, and Data stays null when that length
    // is zero, even for Hollow, which is marked compressed.
    EXPECT_EQ(Item.Size, Expected.Data.size());
    EXPECT_EQ(Item.Data == nullptr, Expected.Data.empty()) << L.Name;
    EXPECT_TRUE(std::ranges::equal(Item.Bytes(), Expected.Data)) << L.Name;
    // ItemIndex counts the headers read in this lookup. Entry 0 gives 1 even right after Bogancs
    // gave 5, which shows that each scan starts again from the first item.
    EXPECT_EQ(Resource.ItemIndex, static_cast<int32_t>(L.Entry) + 1) << "the scan stops at the first match";
  }

  // The record keeps the 68 header bytes exactly as they stand in the file.
  const size_t Offset = HeaderOffset(Good, 4);
  // The last lookup was "bogancs", the fifth item, so its header is compared with the one at index
  // 4.
  EXPECT_TRUE(std::ranges::equal(Item.Header(), std::span(Good).subspan(Offset, TqorResourceItem::HeaderSize)));

  EXPECT_TRUE(Resource.Open("no such file, and no need for one")) << "an open reader stays as it is";
  Resource.Close();
  EXPECT_EQ(Resource.ItemCount, 0);
  // Close forgets the items but keeps the path, which is what allows this lookup to reopen the
  // archive.
  EXPECT_TRUE(Resource.ReadByName("Chip1Top", Item)) << "a lookup after Close opens the archive again";
  TqorResource::FreeItem(Item);
  EXPECT_EQ(Item.Data, nullptr);
}

TEST_F(ResourceArchive, FailedLookupEmptiesTheItemAndTheNextOneStillWorks) {
  TqorResource Resource;
  ASSERT_TRUE(Resource.Open(Path));
  TqorResourceItem Item;
  // Fills the item first, so the failed lookup below has something to clear.
  ASSERT_TRUE(Resource.ReadByName("Bogancs", Item));
  // The name differs from the last item only by one extra character, so a match on the prefix
  // alone would be caught here.
  EXPECT_FALSE(Resource.ReadByName("Bogancs2", Item));
  ExpectEmpty(Item);
  EXPECT_EQ(Resource.ErrorText, std::string("Bogancs2") + NotFoundSuffix);
  EXPECT_EQ(Resource.ItemIndex, 5) << "every header was examined";
  // The failed scan ended behind the last item. This lookup works only if the reader goes back to
  // the start.
  EXPECT_TRUE(Resource.ReadByName("pshBlur", Item));
}

TEST_F(ResourceArchive, EmptyArchiveAndUnopenedReaderFindNothing) {
  std::string Error;
  ASSERT_TRUE(WriteArchive(Path, {}, Error)) << Error;
  TqorResource Empty;
  ASSERT_TRUE(Empty.Open(Path));
  TqorResource Unopened;
  // An archive with no items and a reader that was never opened must behave the same: the ordinary
  // not-found message and no header read.
  for (TqorResource* Resource : {&Empty, &Unopened}) {
    TqorResourceItem Item;
    EXPECT_FALSE(Resource->ReadByName("Chip1Top", Item));
    ExpectEmpty(Item);
    EXPECT_EQ(Resource->ItemIndex, 0) << "no header read";
    EXPECT_EQ(Resource->ErrorText, std::string("Chip1Top") + NotFoundSuffix);
  }
}

TEST_F(ResourceArchive, RefusesArchivesItCannotTrust) {
  struct Refusal {
    const char* What;
    // Captureless lambdas convert to plain function pointers, so each row can carry its own
    // damage.
    void (*Damage)(std::vector<uint8_t>&);
    const char* Text;  // ErrorText, or the start of it
  };
  // The signature takes bytes 0 to 14 and the count the four bytes from 15, so a file of 17 bytes
  // holds only half a count. A count of 1000000 would need 68,000,000 bytes for the headers alone.
  const Refusal Refusals[] = {
      {"wrong signature", [](std::vector<uint8_t>& B) { B[14] = '1'; }, "Not qor resource file! (Open/Load)"},
      {"shorter than the signature", [](std::vector<uint8_t>& B) { B.resize(9); }, "Not qor resource file! (Open/Load)"},
      {"empty file", [](std::vector<uint8_t>& B) { B.clear(); }, "Not qor resource file! (Open/Load)"},
      {"count cut short", [](std::vector<uint8_t>& B) { B.resize(17); }, "the item count is cut short"},
      {"negative count", [](std::vector<uint8_t>& B) { PatchU32(B, 15, 0xFFFFFFFFu); }, "item count -1 is impossible"},
      {"count beyond the file", [](std::vector<uint8_t>& B) { PatchU32(B, 15, 1000000); }, "item count 1000000 is impossible"},
  };
  for (const Refusal& R : Refusals) {
    std::vector<uint8_t> Bytes = Good;
    R.Damage(Bytes);
    WriteBytes(Path, Bytes);
    TqorResource Resource;
    // Bad contents make Open return false with a text, whereas a file that cannot be opened at all
    // makes it throw.
    EXPECT_FALSE(Resource.Open(Path)) << R.What;
    EXPECT_TRUE(Resource.ErrorText.starts_with(R.Text)) << R.What << ": " << Resource.ErrorText;
    EXPECT_EQ(Resource.ItemCount, 0) << R.What;
    TqorResourceItem Item;
    EXPECT_FALSE(Resource.ReadByName("Chip1Top", Item)) << R.What;
    ExpectEmpty(Item);
    EXPECT_EQ(Resource.ItemIndex, 0) << R.What;
  }
}

TEST_F(ResourceArchive, DamagedItemFailsItsLookupWithTheReason) {
  struct Damaged {
    const char* What;
    void (*Damage)(std::vector<uint8_t>&);
    const char* Lookup;
    const char* Text;       // part of ErrorText
    // Null when the damage sits in the first item, since nothing stands in front of it.
    const char* Survivor;   // an item in front of the damage, still found afterwards
  };
  // Within a header, the name length is at byte 0, the unpacked size at 48 and the packed size at
  // 52. A fault in item 2 also breaks the lookup of Bogancs, because the scan has to step over it.
  // The last byte of a zlib stream belongs to its checksum, so flipping it leaves data that
  // inflates but fails the check.
  const Damaged Cases[] = {
      {"header cut short", [](std::vector<uint8_t>& B) { B.resize(HeaderOffset(B, 4) + 30); },
       "Bogancs", "item 5: header cut short by the end of the file", "pshBlur"},
      {"payload cut short", [](std::vector<uint8_t>& B) { B.erase(B.end() - 10, B.end()); },
       "Bogancs", "item 5 \"Bogancs\": payload of", "Chip1Top"},
      {"name length above 40", [](std::vector<uint8_t>& B) { B[HeaderOffset(B, 1)] = 41; },
       "Bogancs", "item 2: name length 41 is above 40", "Chip1Top"},
      {"plain size beyond the file", [](std::vector<uint8_t>& B) { PatchU32(B, HeaderOffset(B, 0) + 48, 1000000000); },
       "Chip1Top", "item 1 \"Chip1Top\": payload of 1000000000 bytes runs past the end of the file", nullptr},
      {"packed size beyond the file", [](std::vector<uint8_t>& B) { PatchU32(B, HeaderOffset(B, 1) + 52, 0x7FFFFFFF); },
       "Bogancs", "item 2 \"pshBlur\": payload of 2147483647 bytes runs past the end of the file", "Chip1Top"},
      {"size no stream can inflate to", [](std::vector<uint8_t>& B) { PatchU32(B, HeaderOffset(B, 4) + 48, 0xFFFFFFFFu); },
       "Bogancs", "item 5 \"Bogancs\": size 4294967295 is more than a zlib stream of", "Chip1Top"},
      {"corrupt stream", [](std::vector<uint8_t>& B) { B.back() ^= 0x5A; },
       "Bogancs", "item 5 \"Bogancs\": corrupt zlib stream (incorrect data check)", "Chip1Top"},
      {"stream shorter than its size", [](std::vector<uint8_t>& B) { PatchU32(B, HeaderOffset(B, 4) + 48, 20001); },
       "Bogancs", "item 5 \"Bogancs\": zlib stream inflates to only 20000 of its 20001 bytes", "Chip1Top"},
      {"stream longer than its size", [](std::vector<uint8_t>& B) { PatchU32(B, HeaderOffset(B, 4) + 48, 19999); },
       "Bogancs", "item 5 \"Bogancs\": zlib stream inflates to more than its size of 19999 bytes", "Chip1Top"},
      {"stream cut short", [](std::vector<uint8_t>& B) {
         const size_t Header = HeaderOffset(B, 4);
         // The packed size shrinks by the same 100 bytes as the file. Otherwise the check for a
         // payload running past the end would answer first and the inflater would never see the
         // short stream.
         PatchU32(B, Header + 52, U32At(B, Header + 52) - 100);
         B.erase(B.end() - 100, B.end());
       },
       "Bogancs", "item 5 \"Bogancs\": zlib stream cut short after", "Chip1Top"},
  };
  for (const Damaged& D : Cases) {
    std::vector<uint8_t> Bytes = Good;
    D.Damage(Bytes);
    WriteBytes(Path, Bytes);
    TqorResource Resource;
    // Opening succeeds because only the signature and the count are checked there. Item damage
    // shows up when a lookup reaches it.
    ASSERT_TRUE(Resource.Open(Path)) << D.What;
    TqorResourceItem Item;
    EXPECT_FALSE(Resource.ReadByName(D.Lookup, Item)) << D.What;
    ExpectEmpty(Item);
    EXPECT_NE(Resource.ErrorText.find(D.Text), std::string::npos) << D.What << ": " << Resource.ErrorText;
    if (D.Survivor != nullptr) {
      // A failed lookup must not spoil the reader: items in front of the damage can still be found
      // through the same object.
      EXPECT_TRUE(Resource.ReadByName(D.Survivor, Item)) << D.What << ": " << Resource.ErrorText;
    }
  }
}

TEST(ResourceFile, ThatCannotBeOpenedThrowsTheFileOpenError) {
  TScratchFolder Folder;
  struct Unopenable {
    std::string Path;
    std::errc Code;
    const char* Reason;
  };
  // The directory needs its own case because some systems let a directory be opened for reading
  // and report the error only at the first read.
  const Unopenable Cases[] = {
      {Folder / "Ferrolith.qrs", std::errc::no_such_file_or_directory, "No such file or directory"},
      {Folder.Path.string(), std::errc::is_a_directory, "Is a directory"},
  };
  for (const Unopenable& U : Cases) {
    TqorResource Resource;
    try {
      Resource.Open(U.Path);
      // Reached only when Open did not throw. Without it, the test would pass silently.
      ADD_FAILURE() << U.Path << " opened";
    } catch (const EqorFileOpenError& Error) {
      EXPECT_STREQ(Error.what(), ("Cannot open file \"" + U.Path + "\". " + U.Reason).c_str());
      EXPECT_EQ(Error.code(), std::make_error_code(U.Code));
    }
    EXPECT_EQ(Resource.Stream, nullptr) << "nothing stays open";
  }
}

// Thousands of seeded random hits on a small archive: whatever a lookup
// answers, the item is consistent, nothing reads or allocates out of bounds
// (the sanitizer build watches), and asking again gives the same answer.
TEST_F(ResourceArchive, SurvivesRandomDamage) {
  const char* const Names[] = {"Chip1Top", "pshBlur", "Empty", "Hollow", "Bogancs", "Missing"};
  // The fixed seed makes a failing round repeatable with the same standard library. The
  // distribution's algorithm is left to the implementation, so another library may produce
  // different damage.
  std::mt19937 Random(20261215);
  // Returns 0 to Limit - 1. Limit must be at least 1, because 0 - 1 would wrap round to the
  // largest size_t.
  const auto Below = [&Random](size_t Limit) { return std::uniform_int_distribution<size_t>(0, Limit - 1)(Random); };
  for (int Round = 0; Round < 2000; ++Round) {
    std::vector<uint8_t> Bytes = Good;
    switch (Round % 3) {
      case 0:  // cut anywhere
        // The new length is always shorter than the original and may be 0.
        Bytes.resize(Below(Bytes.size()));
        break;
      case 1:  // a few stray bytes anywhere
        // Makes one to three hits. A hit may write the value that was already there, so some
        // rounds leave the archive intact.
        for (size_t Hits = 1 + Below(3); Hits > 0; --Hits) Bytes[Below(Bytes.size())] = static_cast<uint8_t>(Below(256));
        break;
      default: {  // one byte of a header's name length, sizes or flag
        const size_t Fields[] = {0, 48, 49, 50, 51, 52, 53, 54, 55, 64};
        // The header is located in the undamaged bytes, where the stored sizes can be relied on.
        Bytes[HeaderOffset(Good, static_cast<int>(Below(5))) + Fields[Below(std::size(Fields))]] = static_cast<uint8_t>(Below(256));
      }
    }
    WriteBytes(Path, Bytes);
    TqorResource Resource;
    // The result is ignored on purpose: a refused archive is a valid outcome, and its lookups must
    // then fail consistently as well.
    Resource.Open(Path);
    TqorResourceItem First;
    TqorResourceItem Again;
    for (const char* Name : Names) {
      const bool Found = Resource.ReadByName(Name, First);
      // Copied because the second lookup overwrites ErrorText.
      const std::string FirstError = Resource.ErrorText;
      ASSERT_EQ(Resource.ReadByName(Name, Again), Found) << "round " << Round << ", " << Name;
      if (Found) {
        // Data is null exactly when Size is 0, so callers can test either one.
        ASSERT_EQ(First.Data == nullptr, First.Size == 0) << "round " << Round << ", " << Name;
        ASSERT_TRUE(std::ranges::equal(First.Bytes(), Again.Bytes())) << "round " << Round << ", " << Name;
      } else {
        ASSERT_EQ(First.Data, nullptr);
        ASSERT_EQ(First.Size, 0u);
        ASSERT_FALSE(FirstError.empty());
        ASSERT_EQ(FirstError, Resource.ErrorText) << "round " << Round << ", " << Name;
      }
    }
  }
}

}  // namespace
