// The recording backend's adapter and resources: what it offers, memory
// that round-trips, targets that really clear, draws that keep their
// vertices and state, and the hooks that make it fail or lose itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "recording_device_fixture.h"
#include "recording_resources.h"

namespace {

class RecordingAdapterTest : public testing::Test {
 protected:
  // The adapter's modes, formats, failure hooks and log of creations are shared by the whole
  // program. They are reset before and after each test, so a hook set in one test cannot fail a
  // device in another.
  void SetUp() override {
    ResetRecordingAdapter();
    D3D = std::make_shared<RecordingDirect3D9>();
  }
  void TearDown() override { ResetRecordingAdapter(); }

  HRESULT CreateFullScreen(UINT width, UINT height, D3DFORMAT format, std::shared_ptr<IDirect3DDevice9>& device) {
    // Zeroed parameters leave Windowed at FALSE, which makes this a full-screen request and lets
    // the size and format be checked against the adapter's modes. The call works on a local copy,
    // so callers do not see values written back.
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = format;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    return D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                             &params, device);
  }

  std::shared_ptr<IDirect3D9> D3D;
};

struct DepthCase {
  D3DFORMAT Format;
  bool Accepted;
};

// Three formats are accepted and the rest refused, so code that tries one depth format after
// another meets both answers.
constexpr DepthCase DepthCases[] = {
    {D3DFMT_D24S8, true},  {D3DFMT_D24X8, true},    {D3DFMT_D16, true},    {D3DFMT_D32, false},
    {D3DFMT_D15S1, false}, {D3DFMT_D24FS8, false},  {D3DFMT_D24X4S4, false},
};

// Four floats of position and a colour, as pre-transformed vertices are.
struct TestVertex {
  // Position and colour lie in the order that D3DFVF_XYZRHW | D3DFVF_DIFFUSE prescribes, 16 bytes
  // and 4, so sizeof(TestVertex) serves as the stride.
  float X, Y, Z, Rhw;
  D3DCOLOR Color;
};

}  // namespace

TEST_F(RecordingAdapterTest, OffersHonestCapsModesAndDepthFormats) {
  D3DCAPS9 caps{};
  ASSERT_EQ(D3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
  EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
  EXPECT_TRUE(caps.VertexProcessingCaps & D3DVTXPCAPS_DIRECTIONALLIGHTS);
  EXPECT_TRUE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
  EXPECT_EQ(caps.MaxPointSize, DeviceMaxPointSize);

  const UINT count = D3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
  EXPECT_EQ(count, RecordingAdapter().Modes.size());
  D3DDISPLAYMODE mode{};
  // Valid mode indices run from 0 to count - 1, so the last one succeeds and count itself is an
  // invalid call.
  EXPECT_EQ(D3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, count - 1, &mode), D3D_OK);
  EXPECT_EQ(D3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, count, &mode), D3DERR_INVALIDCALL);

  for (const DepthCase& c : DepthCases) {
    const HRESULT result = D3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                  D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, c.Format);
    EXPECT_EQ(SUCCEEDED(result), c.Accepted) << "depth format " << c.Format;
  }
  // The list of depth formats can be narrowed at run time; D3DFMT_D24S8, accepted a moment ago, is
  // now refused.
  RecordingAdapter().DepthFormats = {D3DFMT_D16};
  EXPECT_FALSE(SUCCEEDED(D3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8)));
}

TEST_F(RecordingAdapterTest, CreateDeviceChecksModesAndObeysTheFailureHook) {
  std::shared_ptr<IDirect3DDevice9> device;
  EXPECT_EQ(CreateFullScreen(800, 600, D3DFMT_X8R8G8B8, device), D3D_OK);
  EXPECT_TRUE(device);
  EXPECT_EQ(CreateFullScreen(801, 600, D3DFMT_X8R8G8B8, device), D3DERR_NOTAVAILABLE);
  // The variable still held the device of the first call, so a refused creation must empty it and
  // not leave the old device there.
  EXPECT_FALSE(device);
  EXPECT_EQ(CreateFullScreen(800, 600, D3DFMT_R8G8B8, device), D3DERR_NOTAVAILABLE);

  RecordingAdapter().DeviceCreation.FailNext(1);
  EXPECT_EQ(CreateFullScreen(800, 600, D3DFMT_X8R8G8B8, device), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(CreateFullScreen(800, 600, D3DFMT_X8R8G8B8, device), D3D_OK);
  const auto& attempts = RecordingAdapter().DeviceCreations;
  // Refused attempts are recorded as well as successful ones: index 1 is the 801-wide mode, 2 the
  // unsuitable format, 3 the one failed by the hook. The size is asserted first because those
  // indices are read next.
  ASSERT_EQ(attempts.size(), 5u);
  EXPECT_EQ(attempts[1].Params.BackBufferWidth, 801u);
  EXPECT_FALSE(SUCCEEDED(attempts[3].Result));

  // A windowed device of size 0 takes the window's client area and the desktop format.
  D3DPRESENT_PARAMETERS windowed{};
  windowed.Windowed = TRUE;
  ASSERT_EQ(D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                              &windowed, device),
            D3D_OK);
  // The device writes the size and format it chose back into the caller's parameters, where both
  // were zero.
  EXPECT_EQ(windowed.BackBufferWidth, RecordingAdapter().WindowWidth);
  EXPECT_EQ(windowed.BackBufferFormat, D3DFMT_X8R8G8B8);
  // Both vertex-processing flags at once is a caller error.
  EXPECT_EQ(D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                              D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, &windowed,
                              device),
            D3DERR_INVALIDCALL);
}

TEST(RecordingResources, VertexBufferLocksRoundTripWithOffsetsAndRecordTheirFlags) {
  const auto device = MakeRecordingDevice();
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, buffer), D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(16, 8, &data, D3DLOCK_DISCARD), D3D_OK);
  // The copy below still writes through data, so a refused lock must leave the pointer as the
  // first lock set it.
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);  // already locked
  std::memcpy(data, "ABCDEFGH", 8);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  // Offset 0 with size 0 locks the whole buffer, so the eight bytes written through the first lock
  // are found 16 bytes in.
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
  EXPECT_EQ(std::memcmp(static_cast<char*>(data) + 16, "ABCDEFGH", 8), 0);
  buffer->Unlock();
  // Bytes 60 to 67 would be needed, but the buffer ends after byte 63.
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);  // past the end

  std::vector<DWORD> flags;
  // Refused locks are logged too, with their result. Filtering by success leaves the two locks
  // that took place, in the order they were made.
  for (const RecordedCall& call : device->Calls())
    if (call.Kind == CallKind::LockVertexBuffer && SUCCEEDED(call.Result)) flags.push_back(call.State);
  EXPECT_EQ(flags, (std::vector<DWORD>{D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE}));
}

TEST(RecordingResources, TexturesHaveMemoryPerLevelShared) {
  const auto device = MakeRecordingDevice();
  std::shared_ptr<IDirect3DTexture9> texture;
  // A level count of 0 asks for the full chain. The wider side decides its length: 64, 32, 16, 8,
  // 4, 2, 1 are seven levels, and the shorter side stops at 1, which is why level 4 measures 4 by
  // 1.
  ASSERT_EQ(device->CreateTexture(64, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 7u);  // 64x16 down to 1x1
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(4, &desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 1u);

  D3DLOCKED_RECT locked{};
  // Right and bottom are exclusive, so this rectangle covers the single texel in column 1 of row
  // 1.
  const RECT texel{1, 1, 2, 2};
  ASSERT_EQ(texture->LockRect(2, &locked, &texel, 0), D3D_OK);
  // Level 2 is 16 texels wide at 4 bytes each. The pitch is that of the whole row even when a
  // smaller rectangle is locked.
  EXPECT_EQ(locked.Pitch, 16 * 4);
  *static_cast<D3DCOLOR*>(locked.pBits) = 0xFF123456;
  texture->UnlockRect(2);
  std::shared_ptr<IDirect3DSurface9> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(2, surface), D3D_OK);
  auto& level = dynamic_cast<RecordingSurface&>(*surface);
  D3DCOLOR stored;
  // One pitch down and 4 bytes along is the texel written above. Finding it here shows that the
  // surface of a level shares the texture's memory and is no copy.
  std::memcpy(&stored, level.Bits() + level.Pitch() + 4, 4);
  EXPECT_EQ(stored, 0xFF123456u);

  // The levels are numbered 0 to 6, so 7 is the first that does not exist; likewise a request for
  // eight levels below exceeds the chain of seven.
  EXPECT_EQ(texture->LockRect(7, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(64, 16, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(8192, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3DERR_INVALIDCALL);
  // The variable held a valid texture before the two refused creations, so they must have cleared
  // it.
  EXPECT_FALSE(texture);
}

// The program list is made on this backend, so it must judge opacity as the
// GL backend does: by the texels as last unlocked, every level counting.
TEST(RecordingResources, TexturesKnowWhetherEveryTexelIsOpaque) {
  const auto device = MakeRecordingDevice();
  // A render target gets one level in the default pool, as Direct3D allows no managed targets. A
  // plain texture gets the full chain, which for 2 by 2 texels means the two levels filled below.
  const auto make = [&device](D3DFORMAT format, DWORD usage) {
    std::shared_ptr<IDirect3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(2, 2, usage ? 1 : 0, usage, format, usage ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, texture),
              D3D_OK);
    return std::dynamic_pointer_cast<RecordingTexture>(texture);
  };
  const auto fill = [](RecordingTexture& texture, UINT level, D3DCOLOR colour) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture.LockRect(level, &locked, nullptr, 0), D3D_OK);
    D3DSURFACE_DESC desc{};
    texture.GetLevelDesc(level, &desc);
    // The level is filled as one run of width * height texels, which relies on a 32-bit format and
    // on rows that follow each other without padding.
    std::fill_n(static_cast<D3DCOLOR*>(locked.pBits), desc.Width * desc.Height, colour);
    ASSERT_EQ(texture.UnlockRect(level), D3D_OK);
  };
  const auto alpha = make(D3DFMT_A8R8G8B8, 0);
  EXPECT_FALSE(alpha->IsOpaque()) << "fresh texels are zero";
  fill(*alpha, 0, 0xFF102030);
  EXPECT_FALSE(alpha->IsOpaque()) << "level 1 is still clear";
  fill(*alpha, 1, 0xFF102030);
  EXPECT_TRUE(alpha->IsOpaque());
  // Alpha 0xFE is one step short of opaque. The texture was judged opaque just before, so this
  // also shows that the answer is worked out anew after each unlock.
  fill(*alpha, 0, 0xFE102030);
  EXPECT_FALSE(alpha->IsOpaque());
  // A format without alpha counts as opaque whatever its texels hold, even fresh ones and those of
  // a target. A target with alpha does not, since a draw may leave any alpha in it.
  EXPECT_TRUE(make(D3DFMT_X8R8G8B8, 0)->IsOpaque());
  EXPECT_TRUE(make(D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET)->IsOpaque());
  EXPECT_FALSE(make(D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET)->IsOpaque());
}

TEST(RecordingResources, ClearFillsTheBoundTargetOnly) {
  const auto device = MakeRecordingDevice(8, 4, false);
  std::shared_ptr<IDirect3DTexture9> target;
  ASSERT_EQ(device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, target), D3D_OK);
  std::shared_ptr<IDirect3DSurface9> backBuffer, targetSurface, current;
  device->GetRenderTarget(0, backBuffer);
  target->GetSurfaceLevel(0, targetSurface);

  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, targetSurface), D3D_OK);
  device->GetRenderTarget(0, current);
  EXPECT_EQ(current, targetSurface);
  // On a target of 8 by 4 the clipped rectangle keeps columns 6 and 7 of rows 2 and 3. Pixel (7,
  // 3) therefore turns green, while (5, 3), one column outside, keeps its 0.
  const RECT corner{6, 2, 20, 20};  // clipped to the target
  EXPECT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);

  auto& texels = dynamic_cast<RecordingSurface&>(*targetSurface);
  EXPECT_EQ(texels.Pixel(7, 3), 0xFF00FF00u);
  EXPECT_EQ(texels.Pixel(5, 3), 0u);
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  ASSERT_EQ(device->ReadBackBuffer(pixels, &width, &height), D3D_OK);
  EXPECT_EQ(width, 8u);
  EXPECT_EQ(height, 4u);
  // Index 31 is 3 * 8 + 7, the same position (7, 3) that turned green in the texture. The back
  // buffer still shows the blue of its own clear there.
  EXPECT_EQ(pixels[31], 0xFF0000FFu);  // the green clear went to the texture only

  // No depth buffer: a depth clear is an error, as on Direct3D.
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // A texture made without render-target usage cannot be a target.
  std::shared_ptr<IDirect3DTexture9> plain;
  device->CreateTexture(8, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, plain);
  std::shared_ptr<IDirect3DSurface9> plainSurface;
  plain->GetSurfaceLevel(0, plainSurface);
  EXPECT_EQ(device->SetRenderTarget(0, plainSurface), D3DERR_INVALIDCALL);
}

// A drawn area is kept for the draws into the bound target, lifted by
// binding a target, and leaves clears whole.
TEST(RecordingResources, AShownAreaLastsUntilATargetIsBoundAndLeavesClearsWhole) {
  const auto device = MakeRecordingDevice(8, 4, false);
  EXPECT_FALSE(device->GetShownArea());
  // The left edge, 5, lies right of the right edge, 2. The call is refused and sets no area.
  EXPECT_EQ(device->SetShownArea(RECT{5, 1, 2, 3}), D3DERR_INVALIDCALL);
  EXPECT_FALSE(device->GetShownArea());
  ASSERT_EQ(device->SetShownArea(RECT{2, 1, 6, 3}), D3D_OK);
  ASSERT_TRUE(device->GetShownArea());
  EXPECT_EQ(device->GetShownArea()->right, 6);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  // Pixel (0, 0) lies outside the area from (2, 1) to (6, 3) and is filled all the same, so the
  // area limits draws but not clears.
  EXPECT_EQ(device->BackBuffer().Pixel(0, 0), 0xFF0000FFu);

  std::shared_ptr<IDirect3DSurface9> backBuffer;
  device->GetRenderTarget(0, backBuffer);
  // The back buffer was bound already. Binding it again still lifts the area, so code that wants
  // to keep an area must set it after each SetRenderTarget.
  ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
  EXPECT_FALSE(device->GetShownArea());
  ASSERT_EQ(device->SetShownArea(RECT{0, 0, 1, 1}), D3D_OK);
  ASSERT_EQ(device->SetShownArea(std::nullopt), D3D_OK);
  EXPECT_FALSE(device->GetShownArea());
}

TEST(RecordingResources, DrawsKeepTheirVerticesStateAndTarget) {
  const auto device = MakeRecordingDevice();
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  device->CreateVertexBuffer(sizeof(TestVertex) * 6, 0, 0, D3DPOOL_MANAGED, buffer);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  // Each vertex carries its index both in X and in the low byte of its colour, so a recorded draw
  // tells which vertices it read.
  for (int i = 0; i < 6; ++i) static_cast<TestVertex*>(data)[i] = {float(i), 0, 0, 1, 0xFF000000u + DWORD(i)};
  buffer->Unlock();

  // The third argument is an offset in bytes and the fourth the stride. An offset of one vertex
  // shifts every start vertex given later by one.
  device->SetStreamSource(0, buffer, sizeof(TestVertex), sizeof(TestVertex));
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);  // outside a scene
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3D_OK);
  // The state is changed after the draw so that the check below can tell a copy taken at the time
  // of the draw from the device's present state.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  // With the offset this draw would read vertices 4, 5 and 6 of a buffer whose last is 5. Without
  // the offset it would just fit, so the check has to include it.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3DERR_INVALIDCALL);  // past the end
  const TestVertex strip[4] = {};
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)), D3D_OK);
  device->EndScene();

  // The draw outside the scene and the one past the end were refused and leave no entry, which
  // makes the strip the second draw.
  ASSERT_EQ(device->Draws().size(), 2u);
  const RecordedDraw& draw = device->Draws()[0];
  ASSERT_EQ(draw.VertexCount(), 3u);
  // Stream offset one vertex, start vertex one: the first vertex drawn is number 2.
  EXPECT_EQ(draw.VertexAs<TestVertex>(0).X, 2.0f);
  // The third vertex of the triangle is number 2 + 2 = 4, and its colour ends in 4.
  EXPECT_EQ(draw.VertexAs<TestVertex>(2).Color, 0xFF000004u);
  EXPECT_EQ(draw.State.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_NONE});
  EXPECT_EQ(draw.RenderTarget, device->CurrentRenderTarget());
  EXPECT_EQ(device->Draws()[1].VertexCount(), 4u);
  EXPECT_TRUE(device->Draws()[1].UserPointer);
}

// While draws are discarded the device still checks every call and keeps
// every state, but nothing is filled, drawn, presented, counted or logged.
TEST(RecordingResources, DiscardedDrawsKeepStateAndLeaveNoTrace) {
  const auto device = MakeRecordingDevice(8, 4);
  const TestVertex strip[4] = {};
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  // BeginScene has been logged by now; emptying the log lets the checks below start from nothing.
  device->ClearLog();
  device->SetDrawMode(DrawMode::Unseen);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  // A clear without any flag is an invalid call, and so is the draw from a null pointer below.
  // Discarding does not turn such errors into successes, so callers see the same results as when
  // drawing.
  EXPECT_EQ(device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(TestVertex)), D3DERR_INVALIDCALL);
  device->EndScene();
  EXPECT_EQ(device->Present(), D3D_OK);
  EXPECT_EQ(device->PresentCount(), 0u);
  EXPECT_TRUE(device->Draws().empty());
  EXPECT_EQ(device->CountCalls(CallKind::Clear) + device->CountCalls(CallKind::Present), 0u);
  // The red clear reported success but did not reach the memory, which still holds its first
  // value.
  EXPECT_EQ(device->BackBuffer().Pixel(3, 2), 0u);

  device->SetDrawMode(DrawMode::Drawn);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)), D3D_OK);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 1u);
  // The cull mode was set while draws were discarded and appears in the first draw made
  // afterwards, so a state set in a skipped stretch is in force when drawing resumes.
  EXPECT_EQ(device->Draws()[0].State.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_NONE});
}

// A frame played for its history makes the history draws alone, and shows
// nothing; an unseen frame makes none, a drawn one all.
TEST(RecordingResources, HistoryDrawsAreMadeOnlyWhereTheDrawModeAsksForThem) {
  struct Case {
    DrawMode Mode;
    size_t Draws;  // of one plain draw and one history draw
    UINT Presents;
  };
  // Of the two draws made in each round, Drawn keeps both and presents, HistoryOnly keeps the one
  // inside the history bracket without presenting, and Unseen keeps neither.
  for (const Case& c : {Case{DrawMode::Drawn, 2, 1}, Case{DrawMode::HistoryOnly, 1, 0}, Case{DrawMode::Unseen, 0, 0}}) {
    const auto device = MakeRecordingDevice(8, 4);
    const TestVertex strip[4] = {};
    device->SetDrawMode(c.Mode);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)), D3D_OK);
    device->SetHistoryDraws(true);
    // The cull mode changes between the two draws and so marks the second. In the HistoryOnly
    // round the single recorded draw must carry this state, which proves that the right one was
    // kept.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)), D3D_OK);
    device->SetHistoryDraws(false);
    device->EndScene();
    EXPECT_EQ(device->Present(), D3D_OK);
    ASSERT_EQ(device->Draws().size(), c.Draws) << static_cast<int>(c.Mode);
    // The list is empty in the Unseen round, and back() must not be called on an empty vector.
    if (c.Draws > 0) {
      EXPECT_EQ(device->Draws().back().State.RenderStates[D3DRS_CULLMODE], DWORD{D3DCULL_NONE});
    }
    EXPECT_EQ(device->PresentCount(), c.Presents) << static_cast<int>(c.Mode);
  }
}

// The swap chain discards: a present of a back buffer that no clear or
// draw reached since the last one shows the last picture again, and the
// read-back keeps it. Discarded calls and work on a texture target do not
// reach the back buffer.
TEST(RecordingResources, APresentOfAnUntouchedBackBufferShowsTheLastPictureAgain) {
  const auto device = MakeRecordingDevice(8, 4);
  std::shared_ptr<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, texture), D3D_OK);
  std::shared_ptr<IDirect3DSurface9> backBuffer, offscreen;
  device->GetRenderTarget(0, backBuffer);
  texture->GetSurfaceLevel(0, offscreen);
  const TestVertex strip[4] = {};
  RecordingDevice& d = *device;
  const auto clearTo = [&d](D3DCOLOR colour) { d.Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); };

  // The field repeated says whether the present should show the last picture again; shown is the
  // colour the back buffer must hold after it.
  struct FrameCase {
    const char* what;
    std::function<void()> draw;
    bool repeated;
    D3DCOLOR shown;
  };
  // The order matters: each frame starts from the picture the one before it left. Blue from the
  // first frame must last through every frame up to the final white clear, whether the back buffer
  // was reached in between or not.
  const FrameCase frames[] = {
      {"a clear of the back buffer", [&] { clearTo(0xFF0000FF); }, false, 0xFF0000FF},
      {"nothing", [] {}, true, 0xFF0000FF},
      {"a draw into the back buffer",
       [&] { d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex)); }, false, 0xFF0000FF},
      {"a refused draw", [&] { d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(TestVertex)); }, true,
       0xFF0000FF},
      {"a clear and a draw into a texture only",
       [&] {
         d.SetRenderTarget(0, offscreen);
         clearTo(0xFF00FF00);
         d.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TestVertex));
         // The back buffer is bound again so that the frames after this one clear and draw into it
         // and not into the texture.
         d.SetRenderTarget(0, backBuffer);
       },
       true, 0xFF0000FF},
      {"a depth clear of the back buffer", [&] { d.Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }, false,
       0xFF0000FF},
      {"a clear discarded, as a fast-forward discards it",
       [&] {
         d.SetDrawMode(DrawMode::Unseen);
         clearTo(0xFFFF0000);
         d.SetDrawMode(DrawMode::Drawn);
       },
       true, 0xFF0000FF},
      {"a new picture", [&] { clearTo(0xFFFFFFFF); }, false, 0xFFFFFFFF},
  };
  UINT repeats = 0;
  for (const FrameCase& frame : frames) {
    SCOPED_TRACE(frame.what);
    // Emptying the log makes the present found below the one of this frame. The count of repeated
    // presents is not part of the log and goes on adding up, so it is compared with a running sum.
    device->ClearLog();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    frame.draw();
    device->EndScene();
    ASSERT_EQ(device->Present(), D3D_OK);
    const auto present = std::find_if(device->Calls().begin(), device->Calls().end(),
                                      [](const RecordedCall& call) { return call.Kind == CallKind::Present; });
    ASSERT_NE(present, device->Calls().end());
    // The logged present carries 1 when it repeated the last picture and 0 when it showed a new
    // one.
    EXPECT_EQ(present->Value, DWORD(frame.repeated));
    repeats += frame.repeated;
    EXPECT_EQ(device->RepeatedPresentCount(), repeats);
    std::vector<D3DCOLOR> pixels;
    ASSERT_EQ(device->ReadBackBuffer(pixels, nullptr, nullptr), D3D_OK);
    // This is the pixel in column 7 of row 3, the last of the 8 by 4 buffer.
    EXPECT_EQ(pixels[3 * 8 + 7], frame.shown);
  }
  // A frame whose present is discarded as well shows nothing and counts nothing.
  device->SetDrawMode(DrawMode::Unseen);
  ASSERT_EQ(device->Present(), D3D_OK);
  device->SetDrawMode(DrawMode::Drawn);
  // The back buffer is untouched here too, so a present that was not discarded would have raised
  // the count by one.
  EXPECT_EQ(device->RepeatedPresentCount(), repeats);
}

TEST(RecordingResources, LostDeviceReportsUntilResetHealsIt) {
  const auto device = MakeRecordingDevice();
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Render states are plain 32-bit values, so a float is passed as its bit pattern and turned back
  // with BitsFloat when read.
  device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(64.0f));
  device->SetCooperativeLevel(D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS params = device->PresentParameters();
  // A device that is still lost refuses even a reset with valid parameters; the same parameters
  // succeed once it reports D3DERR_DEVICENOTRESET.
  EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);

  device->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS noSuchMode = params;
  noSuchMode.Windowed = FALSE;
  // Full screen at a width of 700 matches none of the adapter's modes. The failed reset must leave
  // the device able to take the next one.
  noSuchMode.BackBufferWidth = 700;
  EXPECT_EQ(device->Reset(&noSuchMode), D3DERR_NOTAVAILABLE);
  ASSERT_EQ(device->Reset(&params), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(), D3D_OK);
  // The present refused while the device was lost is not counted, and neither are the two refused
  // resets in the count below.
  EXPECT_EQ(device->PresentCount(), 1u);
  EXPECT_EQ(device->ResetCount(), 1u);
  // Lighting is on by default. It was switched off above and the variable starts at FALSE, so the
  // check passes just when the reset restored the default and the read delivered it.
  DWORD lighting = FALSE;
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, TRUE);  // Reset brings the defaults back
  DWORD largestPoint = 0;
  device->GetRenderState(D3DRS_POINTSIZE_MAX, &largestPoint);
  // The limit of 64 set before the loss is replaced by the device's own largest point size.
  EXPECT_EQ(BitsFloat(largestPoint), DeviceMaxPointSize);
}

TEST(RecordingResources, FailureHooksFailTheNextCallsOrAllOfThem) {
  const auto device = MakeRecordingDevice();
  std::shared_ptr<IDirect3DTexture9> texture;
  device->TextureCreation().FailNext(2);
  // FailNext(2) uses itself up: two creations fail with the error a full video memory gives, and
  // the third succeeds without the hook being cleared. The texture is empty after each failure.
  for (HRESULT expected : {D3DERR_OUTOFVIDEOMEMORY, D3DERR_OUTOFVIDEOMEMORY, D3D_OK}) {
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), expected);
    EXPECT_EQ(texture != nullptr, SUCCEEDED(expected));
  }
  std::shared_ptr<IDirect3DVertexBuffer9> buffer;
  device->VertexBufferCreation().FailAlways();
  // FailAlways does not wear off, in contrast to the counted hook above, so all three creations
  // fail.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SUCCEEDED(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, buffer)));
  EXPECT_FALSE(buffer);
  device->SceneBegin().FailNext(1);
  EXPECT_FALSE(SUCCEEDED(device->BeginScene()));
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);  // already in a scene
  // Of the three calls, the first was failed by the hook and the third came inside an open scene.
  // The count takes in just the one that began a scene.
  EXPECT_EQ(device->BeginSceneCount(), 1u);
}
