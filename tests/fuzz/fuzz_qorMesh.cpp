// libFuzzer target for the packed-mesh loader: every input is the bytes of a
// mesh item ("Bogancs", "Duck", "Torus"). The input's last byte also picks
// how it is read (16-bit or 32-bit vertex numbers) and which texture
// coordinates a loaded mesh is expanded with, as building its vertex buffer
// does; the loader itself ignores bytes past the faces it was told of.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "qorMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const uint8_t options = Size > 0 ? Data[Size - 1] : 0;
  TqorV3D mesh(nullptr);
  const bool halfFaces = (options & 1) != 0;
  if (!mesh.LoadFromData(std::span(reinterpret_cast<const std::byte*>(Data), Size), halfFaces, 1.5f, 1.0f, 0.5f)) {
    // A refused mesh is empty and says why.
    if (mesh.VertexCount != 0 || mesh.FaceCount != 0 || mesh.Ok || mesh.ErrorText.empty()) std::abort();
    return 0;
  }
  if (mesh.Normals.size() != static_cast<size_t>(mesh.VertexCount)) std::abort();
  mesh.TexCoordMode = static_cast<uint8_t>(options >> 1 & 7);
  const std::vector<std::byte> vertices = mesh.ExpandVertices(4);
  if (vertices.size() != static_cast<size_t>(mesh.FaceCount) * 3 * 36) std::abort();
  return 0;
}
