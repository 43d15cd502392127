// MeshGen: the three packed meshes of the archive ("Bogancs", "Duck",
// "Torus"), built as closed triangle shells and packed into the engine's
// 16-bit mesh format (vertex count, face count, integer x y z per vertex,
// then three 1-based vertex numbers per face).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct Vec3 {
  float X = 0, Y = 0, Z = 0;
};

// A closed mesh whose triangles are wound so that (p2 - p1) x (p3 - p1)
// points out of the solid. Indices count from 0.
struct Mesh {
  std::vector<Vec3> Vertices;
  std::vector<std::array<int, 3>> Triangles;

  // Appends another closed shell (for shapes made of several parts).
  void Append(const Mesh& part);
};

// Which way the packed faces turn. The engine takes a vertex normal as the
// negated sum of its faces' (p2 - p1) x (p3 - p1), and Direct3D draws a
// triangle whose corners run clockwise on screen, i.e. whose cross product
// faces the viewer. So a plain shell either shows its outside under
// counter-clockwise culling (with normals turned inward) or has outward
// normals and shows its outside under clockwise culling / its inside under
// counter-clockwise culling. Backing faces get both.
enum class PackedWinding {
  CrossOutward,  // outside visible with D3DCULL_CCW, engine normals inward
  CrossInward,   // outward engine normals; outside visible with D3DCULL_CW
  // Outside visible with D3DCULL_CCW and outward engine normals: the
  // CrossOutward shell, then every face twice more the other way round.
  // The reversed copies face inward, so counter-clockwise culling never
  // draws them, and in each vertex's normal sum they outweigh the visible
  // face two to one, turning the normal outward.
  BackedOutward,
};

// Faces per face of the built mesh that a winding packs.
constexpr int PackedCopies(PackedWinding winding) { return winding == PackedWinding::BackedOutward ? 3 : 1; }

Mesh MakeBurr();   // "Bogancs": a ball with 42 cone spikes
Mesh MakeDuck();   // "Duck": a rubber duck, head towards +x, y up
Mesh MakeTorus();  // "Torus": ring about the y axis

// Packs the mesh with its largest coordinate magnitude at `range`. The
// engine normalises by the coordinate extreme of larger magnitude and
// mirrors the mesh through the origin when that is the negative one (or on
// a tie), so the coordinates are stored negated in that case: after loading,
// the mesh stands as built.
std::vector<uint8_t> PackMesh(const Mesh& mesh, PackedWinding winding, int range = 16000);

struct MeshAsset {
  std::string_view Key;
  Mesh (*Make)();
  PackedWinding Winding;
};

// Bogancs: scene 5 shows it from outside with clockwise culling, scene 7
// surrounds the camera with it under counter-clockwise culling; both want
// the inward-turned packing. Duck and Torus fly past under counter-clockwise
// culling and must show their outside lit from outside.
inline constexpr std::array<MeshAsset, 3> MeshAssets = {{
    {"Bogancs", MakeBurr, PackedWinding::CrossInward},
    {"Duck", MakeDuck, PackedWinding::BackedOutward},
    {"Torus", MakeTorus, PackedWinding::BackedOutward},
}};

}  // namespace assetgen
