// gl_program_list.h: a list of the programs a show draws with, made ahead
// of time (by playing the show on the recording backend) so the device can
// build every program while loading instead of in the frame that first needs
// it. Each entry is a program key with its pixel shader named by entry
// point, since shader ids only mean something inside one process.
//
// The bytes: "FLPL", the key size as a little-endian uint32, then per entry
// the key's bytes (shader id zero) and the entry point as one length byte
// and its characters. A list whose key size differs from this build's is
// read as empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gl_program_key.h"

struct ProgramListEntry {
  ProgramKey Key;  // PixelShaderId zero
  std::string PixelShaderEntry;  // empty: fixed-function stages
  friend bool operator==(const ProgramListEntry&, const ProgramListEntry&) = default;
};

std::vector<uint8_t> WriteProgramList(std::span<const ProgramListEntry> entries);
// Every whole entry of a well-formed list; empty for anything else.
std::vector<ProgramListEntry> ReadProgramList(std::span<const uint8_t> bytes);
