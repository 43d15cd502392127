// gl_program_list.h: a list of the programs a show draws with, made ahead
// of time (by playing the show on the recording backend) so the device can
// build every program while loading instead of in the frame that first needs
// it, and of the setups it draws each program in, in the order the show
// first meets them: a software rasteriser compiles code of its own for each
// program in each setup, which loading can have it do too. A program is its
// key with its pixel shader named by entry point, since shader ids only mean
// something inside one process.
//
// The bytes: "FLP2"; the key size, the setup size and the program count as
// little-endian uint32s; per program the key's bytes (shader id zero) and
// the entry point as one length byte and its characters; then to the end
// per setup the index of its program as a little-endian uint32 and the
// setup's bytes. A list whose sizes differ from this build's is read as
// empty.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "gl_program_key.h"
#include "gl_render_states.h"

// Everything of a draw besides its program that decides the GL state it
// is drawn with, in Direct3D's terms, so that whatever a list holds the
// device translates as it would for a draw. Compared, hashed and stored as
// bytes.
struct DrawSetup {
  // What is drawn.
  DWORD Primitive = D3DPT_TRIANGLELIST;
  DWORD Fvf = 0;
  DWORD TexCoordSet = 0;  // the coordinate set stage 0 reads
  // How its pixels are tested and written: the values of RasterRenderStates
  // in that order, and whether the source alpha is known to be one.
  std::array<DWORD, std::size(RasterRenderStates)> RenderStates{};
  DWORD SourceAlphaIsOne = 0;
  // What stage 0 samples: a texture of this format and shape (no texture:
  // D3DFMT_UNKNOWN, and stage 0 reads white), with these sampler states.
  DWORD TextureFormat = D3DFMT_UNKNOWN;
  DWORD TextureWidth = 0, TextureHeight = 0, TextureLevels = 0;
  std::array<DWORD, D3DSAMP_COUNT> Sampler{};
  // Where it lands: the back buffer or a render-target texture of this
  // format, and whether Direct3D's depth buffer served it.
  DWORD TargetIsBackBuffer = 0;
  DWORD TargetFormat = D3DFMT_UNKNOWN;
  DWORD TargetHasDepth = 0;

  friend bool operator==(const DrawSetup& a, const DrawSetup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(std::has_unique_object_representations_v<DrawSetup>, "the setup is stored as bytes: no hidden padding");

struct DrawSetupHash {
  size_t operator()(const DrawSetup& setup) const;
};

struct ProgramListEntry {
  ProgramKey Key;  // PixelShaderId zero
  std::string PixelShaderEntry;  // empty: fixed-function stages
  friend bool operator==(const ProgramListEntry&, const ProgramListEntry&) = default;
};

struct ListedSetup {
  uint32_t Program = 0;  // index into the list's programs
  DrawSetup Setup;
  friend bool operator==(const ListedSetup&, const ListedSetup&) = default;
};

struct ProgramList {
  std::vector<ProgramListEntry> Programs;
  std::vector<ListedSetup> Setups;  // in the order the show first meets them
  friend bool operator==(const ProgramList&, const ProgramList&) = default;
};

std::vector<uint8_t> WriteProgramList(const ProgramList& list);
// Every whole program and setup of a well-formed list; empty for anything
// else. A program no program of this build could come from is left out,
// and so are the setups of programs left out. `whole`, when given, tells
// whether the bytes were one well-formed list to their end: not so for
// other bytes, a list of another build, one cut short, or a setup naming a
// program the list does not have.
ProgramList ReadProgramList(std::span<const uint8_t> bytes, bool* whole = nullptr);
