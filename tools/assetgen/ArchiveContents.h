// ArchiveContents: everything the archive holds (49 textures, 3 shader
// sources, 3 packed meshes) as archive entries, in the order they are
// written.
#pragma once

#include <vector>

#include "Texture.h"
#include "qrsArchiveWriter.h"

namespace assetgen {

// Archive kinds: 1 bitmap, 2 JPEG, 3 other data (PNG, shader text), 4 mesh.
inline constexpr uint8_t BitmapKind = 1, JpegKind = 2, DataKind = 3, MeshKind = 4;

// Builds the entries. When `pictures` is given it receives the 49 texture
// pictures in load order (for the review sheet). Throws when a recipe
// paints a picture of another size than its table row says.
std::vector<TqorArchiveEntry> BuildArchiveEntries(std::vector<Texture>* pictures = nullptr);

}  // namespace assetgen
