// gl_program_list_builder.cpp: the program list collected draw by draw.
#include "gl_public.h"

#include <unordered_set>

#include "gl_program_list.h"

struct ProgramListBuilder::Collected {
  std::unordered_set<ProgramKey, ProgramKeyHash> Seen;
  std::vector<ProgramListEntry> Entries;
  std::vector<std::string> ShaderNames;

  // Stands in for the shader id while collecting: one number per entry point.
  uint32_t ShaderNumber(const std::string& entryPoint) {
    if (entryPoint.empty()) return 0;
    for (size_t i = 0; i < ShaderNames.size(); ++i)
      if (ShaderNames[i] == entryPoint) return static_cast<uint32_t>(i + 1);
    ShaderNames.push_back(entryPoint);
    return static_cast<uint32_t>(ShaderNames.size());
  }
};

ProgramListBuilder::ProgramListBuilder() : collected_(std::make_unique<Collected>()) {}
ProgramListBuilder::~ProgramListBuilder() = default;

void ProgramListBuilder::Add(const D3D9StateBlock& state, D3DPRIMITIVETYPE primitive,
                             const std::string& pixelShaderEntry, bool texture0Opaque) {
  const ProgramKey key = MakeProgramKey(state, CollectActiveLights(state), primitive,
                                        collected_->ShaderNumber(pixelShaderEntry), texture0Opaque);
  if (collected_->Seen.insert(key).second) collected_->Entries.push_back({key, pixelShaderEntry});
}

size_t ProgramListBuilder::ProgramCount() const { return collected_->Entries.size(); }

std::vector<uint8_t> ProgramListBuilder::Bytes() const { return WriteProgramList(collected_->Entries); }
