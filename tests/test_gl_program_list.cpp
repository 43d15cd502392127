// test_gl_program_list.cpp: the program list that lets loading build every
// program ahead of the frames and warm the driver up for the setups it is
// drawn in: its bytes, the builder, and a GL device that builds what a list
// names so the draws that follow build nothing.
#include "device_state_checks.h"
#include "gl_device_fixture.h"
#include "gl_program_list.h"
#include "gl_public.h"

namespace {
ProgramKey KeyOfCurrentState(IDirect3DDevice9& device, uint32_t shaderId = 0) {
  const D3D9StateBlock& state = dynamic_cast<D3D9DeviceBase&>(device).State();
  return MakeProgramKey(state, CollectActiveLights(state), D3DPT_TRIANGLESTRIP, shaderId, true);
}

// A pixel shader's translated text, as the shader compiler front makes it.
PixelShaderCode ScaledShader(const char* scale) {
  PixelShaderCode code;
  code.Source = code.SourceEs = std::string("uniform sampler2D s0;\nvec4 PixelShaderColour() { return texture(s0, TexCoord0) * ") + scale + "; }\n";
  code.EntryPoint = "HalfOfIt";
  code.Profile = "ps_2_0";
  return code;
}
PixelShaderCode HalfShader() { return ScaledShader("0.5"); }
}  // namespace

// Two programs and three setups, the second program's setup last, as a
// show would have met them.
ProgramList TwoProgramsInThreeSetups() {
  ProgramKey fog;
  fog.FogMode = D3DFOG_LINEAR;
  ProgramKey shaded;
  shaded.PixelShaderId = 7;  // never written: shaders are named
  DrawSetup opaque;
  opaque.Fvf = MeshFvf;
  opaque.TextureFormat = D3DFMT_X8R8G8B8;
  opaque.TextureWidth = opaque.TextureHeight = 256;
  opaque.TextureLevels = 9;
  DrawSetup intoTexture = opaque;
  intoTexture.Primitive = D3DPT_TRIANGLESTRIP;
  intoTexture.TargetIsBackBuffer = 0;
  intoTexture.TargetFormat = D3DFMT_A8R8G8B8;
  return {{{fog, ""}, {shaded, "BlurShader"}}, {{0, opaque}, {0, intoTexture}, {1, opaque}}};
}

TEST(ProgramList, BytesComeBackAsWrittenAndDamageReadsAsEmpty) {
  const ProgramList list = TwoProgramsInThreeSetups();
  const std::vector<uint8_t> bytes = WriteProgramList(list);
  ProgramList expected = list;
  expected.Programs[1].Key.PixelShaderId = 0;
  EXPECT_EQ(ReadProgramList(bytes), expected);

  const size_t setupBytes = sizeof(uint32_t) + sizeof(DrawSetup);
  std::vector<uint8_t> wrongMagic = bytes, wrongKeySize = bytes, wrongSetupSize = bytes;
  wrongMagic[0] = 'X';
  wrongKeySize[4] ^= 1;
  wrongSetupSize[8] ^= 1;
  for (const auto& damaged : {wrongMagic, wrongKeySize, wrongSetupSize, std::vector<uint8_t>{}})
    EXPECT_EQ(ReadProgramList(damaged), ProgramList{});

  // Cut inside the last setup: the whole ones stay.
  std::vector<uint8_t> cutSetup(bytes.begin(), bytes.end() - 5);
  ProgramList twoSetups = expected;
  twoSetups.Setups.pop_back();
  EXPECT_EQ(ReadProgramList(cutSetup), twoSetups);
  // Cut inside the second program's name: the first program, no setups.
  std::vector<uint8_t> cutName(bytes.begin(), bytes.end() - 3 * setupBytes - 3);
  EXPECT_EQ(ReadProgramList(cutName), (ProgramList{{expected.Programs[0]}, {}}));
}

// A program no program of this build could come from is left out with its
// setups, a setup naming no program is left out, and the rest keep their
// programs.
TEST(ProgramList, WhatNoProgramOfThisBuildCouldDrawIsLeftOut) {
  ProgramList list = TwoProgramsInThreeSetups();
  list.Programs[0].Key.PointLights = MaxGlLights + 1;
  list.Setups.push_back({2, list.Setups[0].Setup});
  ProgramList expected;
  expected.Programs = {{list.Programs[1].Key, "BlurShader"}};
  expected.Programs[0].Key.PixelShaderId = 0;
  expected.Setups = {{0, list.Setups[2].Setup}};
  EXPECT_EQ(ReadProgramList(WriteProgramList(list)), expected);
}

// What the device translates into GL pipeline state comes from the render
// states a setup keeps: no other render state changes it.
TEST(ProgramList, ASetupKeepsEveryRenderStateThePipelineStateComesFrom) {
  D3D9StateBlock plain;
  plain.SetDefaults(true);
  plain.RenderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
  plain.RenderStates[D3DRS_STENCILENABLE] = TRUE;
  const GlRasterState expected = RasterStateFor(plain, false);
  for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
    if (std::find(std::begin(RasterRenderStates), std::end(RasterRenderStates), state) != std::end(RasterRenderStates))
      continue;
    for (const DWORD value : {DWORD{0}, DWORD{1}, DWORD{2}, DWORD{5}, ~DWORD{0}}) {
      D3D9StateBlock changed = plain;
      changed.RenderStates[state] = value;
      EXPECT_EQ(RasterStateFor(changed, false), expected) << "render state " << state << " = " << value;
    }
  }
}

// Draws collected on another backend: each program once, in the order draws
// first ask for it, pixel shaders told apart by entry point; each setup a
// program is drawn in once, in the order draws first meet it.
TEST(ProgramList, TheBuilderListsEachProgramAndSetupOnceInTheOrderDrawsAskForThem) {
  D3D9StateBlock plain;
  plain.SetDefaults(true);
  D3D9StateBlock fogged = plain;
  fogged.RenderStates[D3DRS_FOGENABLE] = TRUE;
  fogged.RenderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
  D3D9StateBlock blended = plain;
  blended.RenderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
  // As the list keeps it: pixel shaders numbered while collecting, read
  // back as zero.
  const auto keyOf = [](const D3D9StateBlock& state, uint32_t shaderNumber) {
    ProgramKey key = MakeProgramKey(state, CollectActiveLights(state), D3DPT_TRIANGLELIST, shaderNumber, true);
    key.PixelShaderId = 0;
    return key;
  };
  ASSERT_NE(keyOf(plain, 0), keyOf(fogged, 0));
  ASSERT_EQ(keyOf(plain, 0), keyOf(blended, 0));
  const ListedTarget backBuffer, texture{false, D3DFMT_A8R8G8B8, true};

  struct Draw {
    const D3D9StateBlock& State;
    const char* Shader;
    ListedTarget Target;
  };
  const Draw draws[] = {{plain, "", backBuffer},     {plain, "BlurShader", backBuffer}, {plain, "", backBuffer},
                        {plain, "SmokeShader", texture}, {blended, "", backBuffer},      {plain, "BlurShader", backBuffer},
                        {fogged, "", texture},           {plain, "", texture},           {fogged, "BlurShader", backBuffer}};
  ProgramListBuilder builder;
  for (const Draw& draw : draws) builder.Add(draw.State, D3DPT_TRIANGLELIST, draw.Shader, true, draw.Target);

  const ProgramList read = ReadProgramList(builder.Bytes());
  const std::vector<ProgramListEntry> programs = {{keyOf(plain, 0), ""},
                                                  {keyOf(plain, 1), "BlurShader"},
                                                  {keyOf(plain, 2), "SmokeShader"},
                                                  {keyOf(fogged, 0), ""},
                                                  {keyOf(fogged, 1), "BlurShader"}};
  EXPECT_EQ(builder.ProgramCount(), programs.size());
  EXPECT_EQ(read.Programs, programs);
  // Program and where it landed, setup by setup; the blended draw is a
  // setup of its own, its render state kept.
  const std::vector<std::pair<uint32_t, bool>> setups = {{0, true}, {1, true}, {2, false}, {0, true},
                                                         {3, false}, {0, false}, {4, true}};
  ASSERT_EQ(builder.SetupCount(), setups.size());
  ASSERT_EQ(read.Setups.size(), setups.size());
  for (size_t i = 0; i < setups.size(); ++i) {
    EXPECT_EQ(read.Setups[i].Program, setups[i].first) << i;
    EXPECT_EQ(read.Setups[i].Setup.TargetIsBackBuffer != 0, setups[i].second) << i;
  }
  EXPECT_NE(read.Setups[3].Setup, read.Setups[0].Setup);
  EXPECT_EQ(read.Setups[5].Setup.TargetFormat, static_cast<DWORD>(D3DFMT_A8R8G8B8));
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

  const ProgramList list{{{fixedFunction, ""}, {shaded, "HalfOfIt"}, {shaded, "NoSuchShader"}}, {}};
  const UINT before = Device().GetBuiltProgramCount();
  ASSERT_EQ(Device().BuildPrograms(WriteProgramList(list), {}), D3D_OK);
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

  const PixelShaderCode quarter = ScaledShader("0.25");
  ASSERT_EQ(Device().CreatePixelShader(quarter, shader), D3D_OK);
  ASSERT_EQ(Device().SetPixelShader(shader), D3D_OK);
  DrawFullScreen(0xFF336699);
  EXPECT_EQ(Device().GetBuiltProgramCount(), built + 1);
  EXPECT_NEAR(static_cast<int>(Pixel(4, 4) & 0xFF), 64, 1);
}

// Warming up draws where nobody sees: the picture presented, the targets
// drawn into and the Direct3D state stay as they were, and draws that
// follow with nothing set anew land where they did before, as they did
// before. Setups this driver cannot draw are skipped.
TEST_F(GlProgramList, WarmingUpLeavesEveryPictureAndStateAsItWas) {
  const SquareTarget target = MakeSquareTarget(TargetSize);
  const auto quadrants = MakeTexture(16, 16, [](UINT x, UINT y) { return QuadrantTexel(x, y, 16); });
  ASSERT_TRUE(target.Surface && quadrants);
  D3D9DeviceBase& device = dynamic_cast<D3D9DeviceBase&>(Device());

  // A list of setups around this test's own draws, and some no driver draws.
  const auto intoTarget = [&] {
    ASSERT_EQ(Device().SetRenderTarget(0, target.Surface), D3D_OK);
    ASSERT_EQ(Device().SetTexture(0, quadrants), D3D_OK);
    ASSERT_EQ(Device().SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(Device().SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_STENCILENABLE, TRUE);
    SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    ASSERT_EQ(Device().SetFVF(ScreenFvf), D3D_OK);
  };
  const auto ontoBackBuffer = [&] {
    ASSERT_EQ(Device().SetRenderTarget(0, target.BackBuffer), D3D_OK);
    ASSERT_EQ(Device().SetTexture(0, target.Texture), D3D_OK);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_STENCILENABLE, FALSE);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  };
  ProgramListBuilder builder;
  intoTarget();
  builder.Add(device.State(), D3DPT_TRIANGLESTRIP, "", false, {false, D3DFMT_X8R8G8B8, true});
  builder.Add(device.State(), D3DPT_POINTLIST, "", false, {false, D3DFMT_X8R8G8B8, true});
  ontoBackBuffer();
  builder.Add(device.State(), D3DPT_TRIANGLESTRIP, "", true, {});
  SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  builder.Add(device.State(), D3DPT_TRIANGLELIST, "", true, {});
  SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  ProgramList list = ReadProgramList(builder.Bytes());
  ASSERT_EQ(list.Setups.size(), 4u);
  for (const auto spoil : {+[](DrawSetup& s) { s.TextureFormat = 0x31545844; },  // a format GL is not given
                           +[](DrawSetup& s) { s.TargetFormat = 0x31545844; },
                           +[](DrawSetup& s) { s.Fvf = D3DFVF_NORMAL; },  // no position
                           +[](DrawSetup& s) { s.Primitive = 77; }}) {
    ListedSetup spoilt = list.Setups[0];
    spoil(spoilt.Setup);
    list.Setups.push_back(spoilt);
  }
  const std::vector<uint8_t> bytes = WriteProgramList(list);

  // Draws into the target and onto the back buffer, each time after a
  // first one that leaves its state behind for the second.
  const auto scene = [&](bool warmUp) {
    intoTarget();
    ClearTarget();
    DrawFullScreen(0x80FFFFFF);
    if (warmUp) {
      const D3D9StateBlock was = device.State();
      EXPECT_EQ(Device().BuildPrograms(bytes, {}), D3D_OK);
      ExpectSameState(was, device.State());
    }
    DrawScreenQuad(ScreenQuad(8, 8, 40, 24, 0xC0FF8000));
    ontoBackBuffer();
    ClearTarget();
    DrawFullScreen(0xFFFFFFFF);
    // A depth clear waits for the next draw that tests depth: not a warm one.
    EXPECT_EQ(Device().Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    if (warmUp) {
      EXPECT_EQ(Device().BuildPrograms(bytes, {}), D3D_OK);
    }
    DrawScreenQuad(AtDepth(ScreenQuad(40, 32, 60, 60, 0xFF00FF00), 0.75f));
    return ReadBack();
  };
  const std::vector<D3DCOLOR> unwarmed = scene(false);
  // Green times the grey the target shows there: the quad passed the cleared depth.
  ASSERT_LT(Channel(unwarmed[48 * TargetSize + 48], 16), 30) << Hex(unwarmed[48 * TargetSize + 48]);
  EXPECT_EQ(scene(true), unwarmed);

  // Once presented, the window's content is thrown away: the warm-up draws
  // there too, and the picture shown stays.
  ASSERT_EQ(Device().EndScene(), D3D_OK);
  ASSERT_EQ(Device().Present(), D3D_OK);
  ASSERT_EQ(Device().BeginScene(), D3D_OK);
  const D3D9StateBlock was = device.State();
  EXPECT_EQ(Device().BuildPrograms(bytes, {}), D3D_OK);
  ExpectSameState(was, device.State());
  EXPECT_EQ(ReadBack(), unwarmed);
  std::shared_ptr<IDirect3DSurface9> bound;
  ASSERT_EQ(Device().GetRenderTarget(0, bound), D3D_OK);
  EXPECT_EQ(bound, target.BackBuffer);
}
