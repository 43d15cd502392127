// libFuzzer target for the archive reader: every input is an archive file,
// looked up by the names the show asks for and walked header by header.
//
// Build and run (clang only):
//   cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFERROLITH_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_qorResource -j2
//   ./build-fuzz/fuzz_qorResource -max_total_time=60 -max_len=4096
// Starting from a real archive helps: put Ferrolith.qrs (or any qrs pack
// output) in a folder and pass that folder as the corpus argument.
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
