// libFuzzer target for the packed-mesh loader: every input is the bytes of a
// mesh item ("Bogancs", "Duck", "Torus"), read both ways the loader knows
// (16-bit and 32-bit vertex numbers), and a loaded mesh is expanded into the
// vertex list with every texture-coordinate mode, as building its vertex
// buffer does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "qorMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(Data), Size);
  for (const bool halfFaces : {false, true}) {
    TqorV3D mesh(nullptr);
    if (!mesh.LoadFromData(bytes, halfFaces, 1.5f, 1.0f, 0.5f)) {
      // A refused mesh is empty and says why.
      if (mesh.VertexCount != 0 || mesh.FaceCount != 0 || mesh.Ok || mesh.ErrorText.empty()) std::abort();
      continue;
    }
    if (mesh.Normals.size() != static_cast<size_t>(mesh.VertexCount)) std::abort();
    for (uint8_t mode = 0; mode < 8; ++mode) {
      mesh.TexCoordMode = mode;
      const std::vector<std::byte> vertices = mesh.ExpandVertices(4);
      if (vertices.size() != static_cast<size_t>(mesh.FaceCount) * 3 * 36) std::abort();
    }
  }
  return 0;
}
