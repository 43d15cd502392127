// gl_program_list_builder.cpp: the program list collected draw by draw.
#include "gl_public.h"

#include <unordered_map>
#include <unordered_set>

#include "gl_program_list.h"

namespace {

// Gathers draws into a program list without repeats. Add works out the program key and the setup
// of a draw from the device state, looks both up and appends what is new; Bytes hands the list to
// WriteProgramList. Setups are compared within their own program only, so one setup can be listed
// under two programs. The state is read during Add and no pointer into it is kept.
DrawSetup SetupOf(const D3D9StateBlock& state, D3DPRIMITIVETYPE primitive, bool sourceAlphaIsOne,
                  const ListedTarget& target) {
  DrawSetup setup;
  setup.Primitive = primitive;
  setup.Fvf = state.FVF;
  // The low word is the coordinate set and the high word the coordinate generation: 0x00020001
  // gives set 1.
  setup.TexCoordSet = state.StageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  for (size_t i = 0; i < std::size(RasterRenderStates); ++i)
    setup.RenderStates[i] = state.RenderStates[RasterRenderStates[i]];
  setup.SourceAlphaIsOne = sourceAlphaIsOne;
  D3DSURFACE_DESC level0{};
  // Without a texture, or when its description cannot be had, the texture fields keep their
  // defaults, so such draws do not differ in them.
  if (const auto& texture = state.Textures[0]; texture && SUCCEEDED(texture->GetLevelDesc(0, &level0))) {
    setup.TextureFormat = level0.Format;
    setup.TextureWidth = level0.Width;
    setup.TextureHeight = level0.Height;
    setup.TextureLevels = texture->GetLevelCount();
  }
  setup.Sampler = state.SamplerStates[0];
  setup.TargetIsBackBuffer = target.BackBuffer;
  setup.TargetFormat = target.Format;
  setup.TargetHasDepth = target.Depth;
  return setup;
}

}  // namespace

// List is the result and the other members serve to find repeats. SetupsSeen[i] belongs to
// List.Programs[i], so the two must grow together.
struct ProgramListBuilder::Collected {
  ProgramList List;
  std::unordered_map<ProgramKey, uint32_t, ProgramKeyHash> ProgramOf;
  std::vector<std::unordered_set<DrawSetup, DrawSetupHash>> SetupsSeen;  // per program
  std::vector<std::string> ShaderNames;

  // Stands in for the shader id while collecting: one number per entry point.
  uint32_t ShaderNumber(const std::string& entryPoint) {
    // Number 0 means the fixed-function stages, as in ProgramKey, so named entry points count from
    // 1.
    if (entryPoint.empty()) return 0;
    for (size_t i = 0; i < ShaderNames.size(); ++i)
      if (ShaderNames[i] == entryPoint) return static_cast<uint32_t>(i + 1);
    ShaderNames.push_back(entryPoint);
    return static_cast<uint32_t>(ShaderNames.size());
  }
};

ProgramListBuilder::ProgramListBuilder() : collected_(std::make_unique<Collected>()) {}
// Defined here, where Collected is complete, because the unique_ptr needs the whole type to delete
// it.
ProgramListBuilder::~ProgramListBuilder() = default;

void ProgramListBuilder::Add(const D3D9StateBlock& state, D3DPRIMITIVETYPE primitive,
                             const std::string& pixelShaderEntry, bool texture0Opaque, const ListedTarget& target) {
  Collected& c = *collected_;
  const ProgramKey key = MakeProgramKey(state, CollectActiveLights(state), primitive,
                                        c.ShaderNumber(pixelShaderEntry), texture0Opaque);
  // The size before the insertion is the index push_back will fill next, so a new key gets its
  // coming position; a known key keeps its old one.
  const auto [found, isNew] = c.ProgramOf.try_emplace(key, static_cast<uint32_t>(c.List.Programs.size()));
  const uint32_t program = found->second;
  if (isNew) {
    c.List.Programs.push_back({key, pixelShaderEntry});
    c.SetupsSeen.emplace_back();
  }
  const DrawSetup setup = SetupOf(state, primitive, SourceAlphaIsOne(key, state, texture0Opaque), target);
  // insert tells whether the setup was new for this program: three equal draws leave one entry, at
  // the place of the first.
  if (c.SetupsSeen[program].insert(setup).second) c.List.Setups.push_back({program, setup});
}

size_t ProgramListBuilder::ProgramCount() const { return collected_->List.Programs.size(); }

size_t ProgramListBuilder::SetupCount() const { return collected_->List.Setups.size(); }

std::vector<uint8_t> ProgramListBuilder::Bytes() const { return WriteProgramList(collected_->List); }
