// qorMesh.cpp: TqorV3D's geometry: packed-mesh loading, normals, generated
// texture coordinates, the vertex-format table and the vertex upload. No
// draw calls here (see qorMeshRender.cpp).
#include "qorMesh.h"

#include <cmath>
#include <cstring>
#include <string>

#include "qorD3D.h"

namespace {

constexpr MeshVertexFormat VertexFormats[] = {
    // code  FVF    stride normal diffuse tex
    {0, D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, false, true, false},
    {1, D3DFVF_XYZ | D3DFVF_NORMAL, 24, true, false, false},
    {2, D3DFVF_XYZ | D3DFVF_TEX1, 20, false, false, true},
    {3, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, true, false, true},
    {4, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36, true, true, true},
};

// A vertex sits in at most this many face normals; later faces take the
// last slot, so a fan of many thin faces cannot drown the first ones.
constexpr size_t MaxNormalContributions = 100;

constexpr float Pi = D3DX_PI;

// Little-endian signed 16-bit values, read by index with bounds known.
class PackedWords {
 public:
  explicit PackedWords(std::span<const std::byte> data) : Data_(data) {}
  size_t Count() const { return Data_.size() / 2; }
  int16_t operator[](size_t i) const {
    const auto lo = static_cast<uint16_t>(Data_[2 * i]);
    const auto hi = static_cast<uint16_t>(Data_[2 * i + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
  }

 private:
  std::span<const std::byte> Data_;
};

float Frac(float t) { return t - std::trunc(t); }

template <typename T>
void Append(std::vector<std::byte>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const std::byte*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

const MeshVertexFormat* FindMeshVertexFormat(uint8_t format) {
  const uint8_t code = format & 0x7F;
  for (const MeshVertexFormat& row : VertexFormats)
    if (row.Code == code) return &row;
  return nullptr;
}

TqorV3D::TqorV3D(TqorD3D* d3d) : D3D(d3d) {
  SetMaterial(1.0f);
  D3DXMatrixIdentity(&World);
}

TqorV3D::~TqorV3D() = default;

void TqorV3D::ClearGeometry() {
  VertexCount = 0;
  FaceCount = 0;
  Vertices.clear();
  Normals.clear();
  Faces.clear();
}

bool TqorV3D::LoadFromData(std::span<const std::byte> data, bool halfFaces, float sx, float sy, float sz) {
  ClearGeometry();
  ScaleX = sx;
  ScaleY = sy;
  ScaleZ = sz;
  const PackedWords words(data);
  auto refuse = [this](const std::string& why) {
    ClearGeometry();
    SetError("Mesh data refused: " + why + ".");
    return false;
  };
  if (words.Count() < 2) return refuse("shorter than its two counts");
  const int32_t vertexCount = words[0];
  int32_t faceCount = words[1];
  if (halfFaces) faceCount >>= 1;
  if (vertexCount <= 0) return refuse("vertex count " + std::to_string(vertexCount));
  if (faceCount < 0) return refuse("face count " + std::to_string(faceCount));

  // With halfFaces every vertex number is a 32-bit value whose high half we
  // skip, and the list starts one word later.
  const size_t firstFaceWord = 3 * static_cast<size_t>(vertexCount) + (halfFaces ? 3 : 2);
  const size_t wordsPerIndex = halfFaces ? 2 : 1;
  const size_t wordsNeeded = firstFaceWord + 3 * wordsPerIndex * static_cast<size_t>(faceCount);
  if (words.Count() < wordsNeeded)
    return refuse(std::to_string(vertexCount) + " vertices and " + std::to_string(faceCount) + " faces need " +
                  std::to_string(wordsNeeded * 2) + " bytes, got " + std::to_string(data.size()));

  Vertices.resize(vertexCount);
  float smallest = 2147483648.0f;
  float largest = -2147483648.0f;
  for (int32_t i = 0; i < vertexCount; ++i) {
    const size_t at = 2 + 3 * static_cast<size_t>(i);
    D3DXVECTOR3& p = Vertices[i];
    p = {static_cast<float>(words[at]), static_cast<float>(words[at + 1]), static_cast<float>(words[at + 2])};
    for (float c : {p.x, p.y, p.z}) {
      smallest = std::min(smallest, c);
      largest = std::max(largest, c);
    }
  }
  if (largest == 0.0f && smallest == 0.0f) return refuse("every coordinate is zero");

  // The signed extreme of larger magnitude maps to UnitSize. When the
  // negative one wins the factor is negative and the mesh comes out mirrored
  // through the origin; the art was made and placed with that mirror.
  const float factor = std::fabs(largest) > std::fabs(smallest) ? UnitSize / largest : UnitSize / smallest;
  for (D3DXVECTOR3& p : Vertices) p = {p.x * factor * ScaleX, p.y * factor * ScaleY, p.z * factor * ScaleZ};

  Faces.resize(faceCount);
  for (int32_t f = 0; f < faceCount; ++f) {
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t index = words[firstFaceWord + (3 * static_cast<size_t>(f) + k) * wordsPerIndex];
      if (index < 1 || index > vertexCount)
        return refuse("face " + std::to_string(f + 1) + " names vertex " + std::to_string(index) + " of " +
                      std::to_string(vertexCount));
      Faces[f][k] = index;
    }
  }
  VertexCount = vertexCount;
  FaceCount = faceCount;
  CalcNormals(sx, sy, sz);
  return true;
}

void TqorV3D::CalcNormals(float sx, float sy, float sz) {
  // Faces around each vertex, in face order, each face once.
  std::vector<std::vector<int32_t>> facesOf(VertexCount);
  for (int32_t f = 0; f < FaceCount; ++f) {
    const auto& corners = Faces[f];
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t v = corners[k];
      if ((k > 0 && corners[0] == v) || (k > 1 && corners[1] == v)) continue;
      auto& list = facesOf[v - 1];
      if (list.size() < MaxNormalContributions)
        list.push_back(f);
      else
        list.back() = f;
    }
  }

  Normals.assign(VertexCount, D3DXVECTOR3());
  for (int32_t v = 0; v < VertexCount; ++v) {
    D3DXVECTOR3 sum;
    for (int32_t f : facesOf[v]) {
      auto corner = [&](int32_t k) {
        const D3DXVECTOR3& p = Vertices[Faces[f][k] - 1];
        return D3DXVECTOR3(p.x / sx, p.y / sy, p.z / sz);
      };
      const D3DXVECTOR3 e1 = corner(1) - corner(0);
      const D3DXVECTOR3 e2 = corner(2) - corner(0);
      D3DXVECTOR3 n;
      D3DXVec3Cross(&n, &e1, &e2);
      // The +1 under the root keeps degenerate faces finite and lets small
      // faces pull the average less than large ones.
      sum = sum + n * (100.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z + 1.0f));
    }
    if (facesOf[v].empty()) continue;  // a loose vertex keeps (0, 0, 0)
    const auto count = static_cast<float>(facesOf[v].size());
    Normals[v] = {-sum.x / count, -sum.y / count, -sum.z / count};
  }
}

void TqorV3D::SetMaterial(float level) {
  Material = {};
  Material.Diffuse = {level, level, level, 1.0f};
  Material.Ambient = {0.05f, 0.05f, 0.05f, 1.0f};
}

void TqorV3D::CalcTexCoords(int32_t face, int32_t corner, float& u, float& v) const {
  const int32_t vertex = Faces[face - 1][corner - 1] - 1;
  D3DXVECTOR3 p = Vertices[vertex];
  // A zero z would put points on the y axis exactly on the atan2 seam.
  if (p.z == 0.0f) p.z = 0.0001f;
  const float radiusXZ = std::sqrt(p.x * p.x + p.z * p.z);
  const float around = (std::atan2(-p.x, p.z) + Pi) / (2 * Pi);
  switch (TexCoordMode) {
    case 0: {
      D3DXVECTOR3 n;
      D3DXVec3Normalize(&n, &Normals[vertex]);
      u = n.x;
      v = n.y;
      break;
    }
    case 1:
      u = around;
      v = std::atan2(radiusXZ, p.y) / Pi;
      break;
    case 2: {
      // Both halves run from 0 upwards at different rates; the sampler wraps.
      const float a = std::atan2(-p.x, p.z);
      u = a >= 0 ? a / Pi : a + Pi;
      v = std::atan2(radiusXZ, -p.y) / (Pi / 2);
      break;
    }
    case 3:
      u = around;
      v = p.y;
      break;
    case 4:
      u = p.x / ScaleX / 2 + 0.5f;
      v = p.y / ScaleY / 2 + 0.5f;
      break;
    case 5:
      u = p.y / ScaleY / 2 + 0.5f;
      v = p.x / ScaleX / 2 + 0.5f;
      break;
    case 6:
      u = p.x / ScaleX / 2 + 0.5f;
      v = p.z / ScaleZ / 2 + 0.5f;
      break;
    default:  // 7: the planar x/z picture tiled four times
      u = Frac(4 * (p.x / ScaleX / 2 + 0.5f));
      v = Frac(4 * (p.z / ScaleZ / 2 + 0.5f));
      break;
  }
}

std::vector<std::byte> TqorV3D::ExpandVertices(uint8_t format) const {
  std::vector<std::byte> out;
  const MeshVertexFormat* layout = FindMeshVertexFormat(format);
  if (!layout) return out;
  out.reserve(static_cast<size_t>(FaceCount) * 3 * layout->Stride);
  for (int32_t face = 1; face <= FaceCount; ++face) {
    for (int32_t corner = 1; corner <= 3; ++corner) {
      const int32_t vertex = Faces[face - 1][corner - 1] - 1;
      Append(out, Vertices[vertex]);
      if (layout->HasNormal) Append(out, Normals[vertex]);
      if (layout->HasDiffuse) Append(out, DiffuseColor);
      if (layout->HasTexCoord) {
        float uv[2];
        CalcTexCoords(face, corner, uv[0], uv[1]);
        Append(out, uv);
      }
    }
  }
  return out;
}

void TqorV3D::BuildVertexBuffer(uint8_t format) {
  VertexFormat = format;
  const MeshVertexFormat* layout = FindMeshVertexFormat(format);
  if (!layout) return;
  FVF = layout->FVF;
  Stride = layout->Stride;
  const std::vector<std::byte> bytes = ExpandVertices(format);
  if (!bytes.empty()) UploadVertices(bytes, true);
}

IDirect3DDevice9* TqorV3D::Device() const { return D3D ? D3D->Device.get() : nullptr; }

bool TqorV3D::UploadVertices(std::span<const std::byte> bytes, bool reuseExisting) {
  IDirect3DDevice9* device = Device();
  const auto size = static_cast<UINT>(bytes.size());
  // A rebuild that needs more room than the first build gets a new buffer
  // instead of writing past the end of the old one.
  if (VertexBuffer && (!reuseExisting || VertexBuffer->GetLength() < size)) VertexBuffer.reset();
  if (!device || size == 0) return false;
  if (!VertexBuffer && FAILED(device->CreateVertexBuffer(size, 0, FVF, D3DPOOL_DEFAULT, VertexBuffer))) {
    VertexBuffer.reset();
    return false;
  }
  void* target = nullptr;
  if (FAILED(VertexBuffer->Lock(0, 0, &target, 0)) || !target) {
    VertexBuffer.reset();
    return false;
  }
  std::memcpy(target, bytes.data(), bytes.size());
  VertexBuffer->Unlock();
  return true;
}
