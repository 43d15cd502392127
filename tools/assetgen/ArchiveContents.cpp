// ArchiveContents: paints, encodes and packs every archive item.
#include "ArchiveContents.h"

#include <stdexcept>
#include <string>

#include "MeshGen.h"
#include "Shaders.h"
#include "TextureRecipes.h"

namespace assetgen {

namespace {

// Turns the texture, shader and mesh tables into archive entries, keeping table order within each
// group and the groups in that order. Each texture is painted, checked against the size in its
// row, encoded, and given the kind KindOf derives from its format. Shader text is copied byte for
// byte, and meshes are packed with their row's winding.
uint8_t KindOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Bmp24:
    case ImageFormat::Bmp32: return BitmapKind;
    case ImageFormat::Jpeg: return JpegKind;
    case ImageFormat::PngRgb:
    case ImageFormat::PngRgba: return DataKind;
  }
  return DataKind;
}

}  // namespace

std::vector<TqorArchiveEntry> BuildArchiveEntries(std::vector<Texture>* pictures) {
  std::vector<TqorArchiveEntry> entries;
  for (const TextureAsset& asset : TextureAssets) {
    Texture picture = asset.Make();
    if (picture.Width() != asset.Width || picture.Height() != asset.Height)
      throw std::runtime_error("texture " + std::string(asset.Key) + " painted at " + std::to_string(picture.Width()) + "x" +
                               std::to_string(picture.Height()) + ", its row says " + std::to_string(asset.Width) + "x" + std::to_string(asset.Height));
    entries.push_back({std::string(asset.Key), KindOf(asset.Format), asset.Compress, EncodeImage(picture, asset.Format)});
    // The move empties the picture, so it has to follow the size check and EncodeImage.
    if (pictures) pictures->push_back(std::move(picture));
  }
  for (const ShaderAsset& shader : ShaderAssets)
    entries.push_back({std::string(shader.Key), DataKind, shader.Compress, std::vector<uint8_t>(shader.Source.begin(), shader.Source.end())});
  // Only the duck is marked for compression.
  for (const MeshAsset& mesh : MeshAssets) entries.push_back({std::string(mesh.Key), MeshKind, mesh.Key == "Duck", PackMesh(mesh.Make(), mesh.Winding)});
  return entries;
}

}  // namespace assetgen
