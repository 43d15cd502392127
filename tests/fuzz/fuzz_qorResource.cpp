// libFuzzer target for the archive reader: every input is an archive file,
// looked up by the names the show asks for and walked header by header.
//
// scripts/fuzz qorResource SECONDS builds it with clang and runs it from
// small archives cut out of the generated Ferrolith.qrs.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "qorResource.h"

namespace {

// One in-memory file reused for every input, so the fuzzer never touches disk.
int ArchiveDescriptor() {
  static const int Descriptor = memfd_create("fuzz-archive", 0);
  if (Descriptor < 0) std::abort();
  return Descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const int Descriptor = ArchiveDescriptor();
  if (ftruncate(Descriptor, 0) != 0 || pwrite(Descriptor, Data, Size, 0) != static_cast<ssize_t>(Size)) std::abort();

  TqorResource Resource;
  Resource.Open("/proc/self/fd/" + std::to_string(Descriptor));
  TqorResourceItem Item;
  for (const char* Name : {"Chip1Top", "pshBlur", "Bogancs", "Missing"}) {
    const bool Found = Resource.ReadByName(Name, Item);
    // A found item carries exactly Size bytes; a failed lookup leaves nothing.
    if (Found ? (Item.Data == nullptr) != (Item.Size == 0) : (Item.Data != nullptr || Item.Size != 0)) std::abort();
  }
  Resource.Rewind();
  while (Resource.ItemIndex < Resource.ItemCount && Resource.ReadNextHeader(Item)) {
  }
  return 0;
}
