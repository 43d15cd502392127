// MeshGen: closed shells for the burr, the duck and the torus, and the
// packing into the engine's 16-bit format.
#include "MeshGen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr float Pi = 3.14159265358979f;

Vec3 Cross(Vec3 a, Vec3 b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
float Dot(Vec3 a, Vec3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Vec3 Normalised(Vec3 v) {
  const float length = std::sqrt(Dot(v, v));
  return {v.X / length, v.Y / length, v.Z / length};
}

// Six times the enclosed volume: positive when the faces' cross products point outwards.
double SignedVolume(const Mesh& mesh) {
  double sum = 0;
  for (const auto& t : mesh.Triangles)
    sum += Dot(mesh.Vertices[static_cast<size_t>(t[0])], Cross(mesh.Vertices[static_cast<size_t>(t[1])], mesh.Vertices[static_cast<size_t>(t[2])]));
  return sum;
}

// Builders only need to be consistent; this turns the whole shell outward.
Mesh OrientedOutward(Mesh mesh) {
  if (SignedVolume(mesh) < 0)
    for (auto& t : mesh.Triangles) std::swap(t[1], t[2]);
  return mesh;
}

// A closed sphere of `stacks` bands and `slices` segments with single pole
// vertices; `shape` moves each unit-sphere point to its place.
Mesh Sphere(int stacks, int slices, const std::function<Vec3(Vec3)>& shape) {
  Mesh mesh;
  mesh.Vertices.push_back(shape({0, 1, 0}));
  for (int i = 1; i < stacks; ++i) {
    const float theta = Pi * static_cast<float>(i) / static_cast<float>(stacks);
    for (int j = 0; j < slices; ++j) {
      const float phi = 2 * Pi * static_cast<float>(j) / static_cast<float>(slices);
      mesh.Vertices.push_back(shape({std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)}));
    }
  }
  mesh.Vertices.push_back(shape({0, -1, 0}));
  const int south = static_cast<int>(mesh.Vertices.size()) - 1;
  auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
  for (int j = 0; j < slices; ++j) {
    mesh.Triangles.push_back({0, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i + 1 < stacks; ++i) {
      mesh.Triangles.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
      mesh.Triangles.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
    }
    mesh.Triangles.push_back({south, ring(stacks - 1, j), ring(stacks - 1, j + 1)});
  }
  return OrientedOutward(std::move(mesh));
}

Mesh Ellipsoid(int stacks, int slices, Vec3 centre, Vec3 radii) {
  return Sphere(stacks, slices, [&](Vec3 p) { return Vec3{centre.X + p.X * radii.X, centre.Y + p.Y * radii.Y, centre.Z + p.Z * radii.Z}; });
}

// Icosahedron subdivided `levels` times on the unit sphere. Each level
// appends its new vertices after the old ones, so the first 12, 42, 162 ...
// vertices are those of the coarser levels.
Mesh Icosphere(int levels) {
  const float t = (1 + std::sqrt(5.0f)) / 2;
  Mesh mesh;
  for (Vec3 v : {Vec3{-1, t, 0}, Vec3{1, t, 0}, Vec3{-1, -t, 0}, Vec3{1, -t, 0}, Vec3{0, -1, t}, Vec3{0, 1, t}, Vec3{0, -1, -t}, Vec3{0, 1, -t},
                 Vec3{t, 0, -1}, Vec3{t, 0, 1}, Vec3{-t, 0, -1}, Vec3{-t, 0, 1}})
    mesh.Vertices.push_back(Normalised(v));
  mesh.Triangles = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                    {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> midpoints;
    auto midpoint = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto found = midpoints.find(key);
      if (found != midpoints.end()) return found->second;
      const Vec3 pa = mesh.Vertices[static_cast<size_t>(a)], pb = mesh.Vertices[static_cast<size_t>(b)];
      mesh.Vertices.push_back(Normalised({pa.X + pb.X, pa.Y + pb.Y, pa.Z + pb.Z}));
      const int index = static_cast<int>(mesh.Vertices.size()) - 1;
      midpoints.emplace(key, index);
      return index;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& tri : mesh.Triangles) {
      const int ab = midpoint(tri[0], tri[1]), bc = midpoint(tri[1], tri[2]), ca = midpoint(tri[2], tri[0]);
      finer.push_back({tri[0], ab, ca});
      finer.push_back({tri[1], bc, ab});
      finer.push_back({tri[2], ca, bc});
      finer.push_back({ab, bc, ca});
    }
    mesh.Triangles = std::move(finer);
  }
  return mesh;
}

}  // namespace

void Mesh::Append(const Mesh& part) {
  const int offset = static_cast<int>(Vertices.size());
  Vertices.insert(Vertices.end(), part.Vertices.begin(), part.Vertices.end());
  for (const auto& t : part.Triangles) Triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
}

Mesh MakeBurr() {
  // Ball of radius 0.55 on a three-times subdivided icosahedron; the 42
  // vertices of the first subdivision become spike tips at radius 1, and
  // their direct neighbours rise a little to widen each cone's foot.
  constexpr int SpikeCount = 42;
  constexpr float BallRadius = 0.55f, FootRadius = 0.62f, TipRadius = 1.0f;
  Mesh mesh = Icosphere(3);
  std::vector<float> radius(mesh.Vertices.size(), BallRadius);
  for (const auto& t : mesh.Triangles)
    for (int corner = 0; corner < 3; ++corner)
      if (t[static_cast<size_t>(corner)] < SpikeCount)
        for (int other : t) radius[static_cast<size_t>(other)] = std::max(radius[static_cast<size_t>(other)], FootRadius);
  for (size_t i = 0; i < mesh.Vertices.size(); ++i) {
    const float r = i < SpikeCount ? TipRadius : radius[i];
    mesh.Vertices[i] = {mesh.Vertices[i].X * r, mesh.Vertices[i].Y * r, mesh.Vertices[i].Z * r};
  }
  return OrientedOutward(std::move(mesh));
}

Mesh MakeDuck() {
  Mesh duck;
  // Body: a squat egg, flat underneath, its back end sweeping up into a tail.
  duck.Append(Sphere(18, 28, [](Vec3 p) {
    Vec3 q{p.X * 0.95f, p.Y * 0.55f, p.Z * 0.68f};
    if (q.Y < -0.3f) q.Y = -0.3f + (q.Y + 0.3f) * 0.35f;
    const float tail = std::max(0.0f, -q.X - 0.35f);
    q.Y += tail * tail * 1.6f * (q.Y > -0.2f ? 1.0f : 0.4f);
    q.X -= tail * 0.25f;
    return q;
  }));
  duck.Append(Ellipsoid(14, 20, {0.5f, 0.72f, 0}, {0.38f, 0.38f, 0.36f}));      // head
  duck.Append(Ellipsoid(8, 14, {0.92f, 0.63f, 0}, {0.25f, 0.085f, 0.19f}));    // beak
  duck.Append(Ellipsoid(6, 10, {0.78f, 0.84f, 0.2f}, {0.06f, 0.065f, 0.055f}));   // eyes
  duck.Append(Ellipsoid(6, 10, {0.78f, 0.84f, -0.2f}, {0.06f, 0.065f, 0.055f}));
  return duck;
}

Mesh MakeTorus() {
  constexpr int Major = 40, Minor = 20;
  constexpr float RingRadius = 1.0f, TubeRadius = 0.38f;
  Mesh torus;
  for (int i = 0; i < Major; ++i)
    for (int j = 0; j < Minor; ++j) {
      const float phi = 2 * Pi * static_cast<float>(i) / Major, theta = 2 * Pi * static_cast<float>(j) / Minor;
      const float reach = RingRadius + TubeRadius * std::cos(theta);
      torus.Vertices.push_back({reach * std::cos(phi), TubeRadius * std::sin(theta), reach * std::sin(phi)});
    }
  auto at = [](int i, int j) { return (i % Major) * Minor + (j % Minor); };
  for (int i = 0; i < Major; ++i)
    for (int j = 0; j < Minor; ++j) {
      torus.Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      torus.Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return OrientedOutward(std::move(torus));
}

std::vector<uint8_t> PackMesh(const Mesh& mesh, PackedWinding winding, int range) {
  const size_t faceCount = mesh.Triangles.size() * static_cast<size_t>(PackedCopies(winding));
  if (mesh.Vertices.size() > 32767 || faceCount > 32767) throw std::runtime_error("mesh too large for the 16-bit format");
  if (winding == PackedWinding::BackedOutward) {
    // The engine sums at most 100 faces per vertex; all three copies must count.
    std::vector<int> facesAt(mesh.Vertices.size(), 0);
    for (const auto& t : mesh.Triangles)
      for (int v : t) ++facesAt[static_cast<size_t>(v)];
    if (*std::max_element(facesAt.begin(), facesAt.end()) * 3 > 100) throw std::runtime_error("vertex in too many faces to back");
  }
  float extreme = 0;
  for (const Vec3& v : mesh.Vertices) extreme = std::max({extreme, std::abs(v.X), std::abs(v.Y), std::abs(v.Z)});
  const float scale = static_cast<float>(range) / extreme;
  std::vector<int> coordinates;
  for (const Vec3& v : mesh.Vertices)
    for (float c : {v.X, v.Y, v.Z}) coordinates.push_back(static_cast<int>(std::lround(c * scale)));
  const auto [lowest, highest] = std::minmax_element(coordinates.begin(), coordinates.end());
  // The loader divides by the extreme of larger magnitude, signed; stored
  // negated, a mesh whose negative extreme wins comes back upright.
  if (std::abs(*highest) <= std::abs(*lowest))
    for (int& c : coordinates) c = -c;

  std::vector<uint8_t> out;
  auto put = [&](int value) {
    const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
    out.push_back(static_cast<uint8_t>(bits & 0xFF));
    out.push_back(static_cast<uint8_t>(bits >> 8));
  };
  put(static_cast<int>(mesh.Vertices.size()));
  put(static_cast<int>(faceCount));
  for (int c : coordinates) put(c);
  auto putFaces = [&](bool reverse) {
    for (const auto& t : mesh.Triangles) {
      put(t[0] + 1);
      put((reverse ? t[2] : t[1]) + 1);
      put((reverse ? t[1] : t[2]) + 1);
    }
  };
  putFaces(winding == PackedWinding::CrossInward);
  if (winding == PackedWinding::BackedOutward) {
    putFaces(true);
    putFaces(true);
  }
  return out;
}

}  // namespace assetgen
