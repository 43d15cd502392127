// test_gl_program_list.cpp: the program list that lets loading build every
// program ahead of the frames: its bytes, and a GL device that builds what a
// list names so the draws that follow build nothing.
#include "gl_device_fixture.h"
#include "gl_program_list.h"
#include "gl_public.h"

namespace {
ProgramKey KeyOfCurrentState(IDirect3DDevice9& device, uint32_t shaderId = 0) {
  const D3D9StateBlock& state = dynamic_cast<D3D9DeviceBase&>(device).State();
  return MakeProgramKey(state, CollectActiveLights(state), D3DPT_TRIANGLESTRIP, shaderId, true);
}

PixelShaderCode HalfShader() {
  PixelShaderCode code;
  code.Source = "vec4 HalfOfIt(vec2 uv) { return texture(s0, uv) * 0.5; }\n";
  code.EntryPoint = "HalfOfIt";
  code.Profile = "ps_2_0";
  return code;
}
}  // namespace

TEST(ProgramList, BytesComeBackAsWrittenAndDamageReadsAsEmpty) {
  ProgramKey fog;
  fog.FogMode = D3DFOG_LINEAR;
  ProgramKey shaded;
  shaded.PixelShaderId = 7;  // never written: shaders are named
  const std::vector<ProgramListEntry> entries = {{fog, ""}, {shaded, "BlurShader"}};
  const std::vector<uint8_t> bytes = WriteProgramList(entries);

  std::vector<ProgramListEntry> expected = entries;
  expected[1].Key.PixelShaderId = 0;
  EXPECT_EQ(ReadProgramList(bytes), expected);

  std::vector<uint8_t> wrongMagic = bytes, wrongKeySize = bytes, truncated = bytes;
  wrongMagic[0] = 'X';
  wrongKeySize[4] ^= 1;
  truncated.resize(bytes.size() - 3);  // the second entry's name is cut
  EXPECT_TRUE(ReadProgramList(wrongMagic).empty());
  EXPECT_TRUE(ReadProgramList(wrongKeySize).empty());
  EXPECT_EQ(ReadProgramList(truncated), std::vector<ProgramListEntry>{expected[0]});
  EXPECT_TRUE(ReadProgramList({}).empty());

  ProgramKey impossible;
  impossible.PointLights = MaxGlLights + 1;
  EXPECT_TRUE(ReadProgramList(WriteProgramList(std::vector<ProgramListEntry>{{impossible, ""}})).empty());
}

// Draws collected on another backend: each program once, in the order draws
// first ask for it, pixel shaders told apart by entry point.
TEST(ProgramList, TheBuilderListsEachProgramOnceInTheOrderDrawsAskForIt) {
  D3D9StateBlock plain;
  plain.SetDefaults(true);
  D3D9StateBlock fogged = plain;
  fogged.RenderStates[D3DRS_FOGENABLE] = TRUE;
  fogged.RenderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
  const auto keyOf = [](const D3D9StateBlock& state, uint32_t shaderId) {
    return MakeProgramKey(state, CollectActiveLights(state), D3DPT_TRIANGLELIST, shaderId, true);
  };
  ASSERT_NE(keyOf(plain, 0), keyOf(fogged, 0));

  struct Draw {
    const D3D9StateBlock& State;
    const char* Shader;
  };
  const Draw draws[] = {{plain, ""},         {plain, "BlurShader"}, {plain, ""},     {plain, "SmokeShader"},
                        {plain, "BlurShader"}, {fogged, ""},          {fogged, "BlurShader"}};
  ProgramListBuilder builder;
  for (const Draw& draw : draws) builder.Add(draw.State, D3DPT_TRIANGLELIST, draw.Shader, true);

  const std::vector<ProgramListEntry> expected = {{keyOf(plain, 0), ""},
                                                  {keyOf(plain, 1), "BlurShader"},
                                                  {keyOf(plain, 2), "SmokeShader"},
                                                  {keyOf(fogged, 0), ""},
                                                  {keyOf(fogged, 1), "BlurShader"}};
  EXPECT_EQ(builder.ProgramCount(), expected.size());
  EXPECT_EQ(builder.Bytes(), WriteProgramList(expected));
}

class GlProgramList : public GlDeviceTest {};

TEST_F(GlProgramList, ListedProgramsAreBuiltAheadAndDrawsBuildNothing) {
  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(Device().CreatePixelShader(HalfShader(), shader), D3D_OK);
  // States this suite draws nowhere else, so their programs are new here.
  ASSERT_EQ(Device().SetFVF(ScreenFvf), D3D_OK);
  SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
  ASSERT_EQ(Device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSMOOTH), D3D_OK);
  const ProgramKey fixedFunction = KeyOfCurrentState(Device());
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  const ProgramKey shaded = KeyOfCurrentState(Device(), 1);
  ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);

  const std::vector<ProgramListEntry> list = {{fixedFunction, ""}, {shaded, "HalfOfIt"}, {shaded, "NoSuchShader"}};
  const UINT before = Device().GetBuiltProgramCount();
  ASSERT_EQ(Device().BuildPrograms(WriteProgramList(list)), D3D_OK);
  EXPECT_EQ(Device().GetBuiltProgramCount(), before + 2) << "the entry naming no live shader is skipped";

  DrawFullScreen(0xFF336699);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  DrawFullScreen(0xFF336699);
  EXPECT_EQ(Device().GetBuiltProgramCount(), before + 2);

  // A state the list did not name is still drawn, built on first use.
  ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
  DrawFullScreen(0xFF336699);
  EXPECT_EQ(Device().GetBuiltProgramCount(), before + 3);
}

// A show loaded again makes its shaders again: equal code draws with the
// programs already built, other code gets its own.
TEST_F(GlProgramList, AShaderMadeAgainFromEqualCodeDrawsWithTheProgramsBuiltForTheFirst) {
  std::shared_ptr<IDirect3DPixelShader9> shader;
  ASSERT_EQ(Device().CreatePixelShader(HalfShader(), shader), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  DrawFullScreen(0xFF336699);
  const UINT built = Device().GetBuiltProgramCount();

  ASSERT_EQ(Device().SetPixelShader(nullptr), D3D_OK);
  shader.reset();
  ASSERT_EQ(Device().CreatePixelShader(HalfShader(), shader), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  DrawFullScreen(0xFF336699);
  EXPECT_EQ(Device().GetBuiltProgramCount(), built);
  // No texture on stage 0 reads white.
  EXPECT_NEAR(static_cast<int>(Pixel(4, 4) & 0xFF), 128, 1);

  PixelShaderCode quarter = HalfShader();
  quarter.Source = "vec4 HalfOfIt(vec2 uv) { return texture(s0, uv) * 0.25; }\n";
  ASSERT_EQ(Device().CreatePixelShader(quarter, shader), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  DrawFullScreen(0xFF336699);
  EXPECT_EQ(Device().GetBuiltProgramCount(), built + 1);
  EXPECT_NEAR(static_cast<int>(Pixel(4, 4) & 0xFF), 64, 1);
}
