// gl_public.h: what the GL backend offers the build's tools besides the
// device itself. Tools include this header and nothing else of the backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d9_state.h"

// Where a draw landed.
struct ListedTarget {
  bool BackBuffer = true;
  D3DFORMAT Format = D3DFMT_X8R8G8B8;
  bool Depth = true;  // Direct3D's depth buffer served it
};

// Collects the program list the GL device builds while loading, from draws
// made on another backend: each program once, in the order the draws first
// ask for it, with each setup it is drawn with once.
class ProgramListBuilder {
 public:
  ProgramListBuilder();
  ~ProgramListBuilder();
  ProgramListBuilder(const ProgramListBuilder&) = delete;
  ProgramListBuilder& operator=(const ProgramListBuilder&) = delete;

  // One draw: the device state it was made with, its primitive type, the
  // entry point of its pixel shader (empty: the fixed-function stages),
  // whether every texel of the texture on stage 0 has full alpha (true with
  // no texture) and where it landed.
  void Add(const D3D9StateBlock& state, D3DPRIMITIVETYPE primitive, const std::string& pixelShaderEntry,
           bool texture0Opaque, const ListedTarget& target);

  size_t ProgramCount() const;
  size_t SetupCount() const;
  // The list as the device reads it.
  std::vector<uint8_t> Bytes() const;

 private:
  struct Collected;
  std::unique_ptr<Collected> collected_;
};
