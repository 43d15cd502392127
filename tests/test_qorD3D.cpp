// Device wrapper and render target on the recording backend: depth-format
// search, vertex processing, the creation retries and their error text,
// present intervals, the camera rules, and nested captures.
#include "qorGlobals.h"
#include "spine_fixture.h"

namespace {
using D3DTest = RecordingEngineTest;

// Builds a 640x480 wrapper with no window; only full screen, stencil and vsync vary between
// callers. Tests that need a real window or another size call the constructor themselves.
std::unique_ptr<TqorD3D> MakeWrapper(bool fullScreen, bool stencil = false, bool vsync = true) {
  return std::make_unique<TqorD3D>(nullptr, 640, 480, 0, true, fullScreen, true, true, stencil, vsync, true, 0);
}

// The search runs while the wrapper is built, so its result can be read from PresentParams
// straight after construction. StencilAvailable is true only when a stencil was asked for and a
// stencil format was found.
TEST_F(D3DTest, DepthFormatSearch) {
  struct Case {
    std::vector<D3DFORMAT> Offered;
    bool Stencil;
    D3DFORMAT Chosen;
    bool StencilAvailable;
  };
  // The order in which the adapter offers formats does not matter, the search has its own ranking.
  // D32 wins without stencil although it is offered last, after D16 and D24S8. Without a stencil
  // request D24S8 still beats D24X8, but the flag stays false.
  const Case cases[] = {
      {{D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16}, true, D3DFMT_D24S8, true},
      {{D3DFMT_D16, D3DFMT_D15S1}, true, D3DFMT_D15S1, true},
      // No stencil format: the plain list decides and the flag drops.
      {{D3DFMT_D24X8, D3DFMT_D16}, true, D3DFMT_D24X8, false},
      {{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D32}, false, D3DFMT_D32, false},
      {{D3DFMT_D24S8, D3DFMT_D24X8}, false, D3DFMT_D24S8, false},
      {{D3DFMT_D16}, false, D3DFMT_D16, false},
      // Nothing passes: D15S1 is taken untested.
      {{D3DFMT_D15S1}, false, D3DFMT_D15S1, false},
  };
  for (const Case& c : cases) {
    RecordingAdapter().DepthFormats = c.Offered;
    auto d3d = MakeWrapper(false, c.Stencil);
    ASSERT_TRUE(d3d->Ok) << d3d->ErrorText;
    EXPECT_EQ(d3d->PresentParams.AutoDepthStencilFormat, c.Chosen);
    EXPECT_EQ(d3d->StencilAvailable, c.StencilAvailable);
  }
}

// Hardware vertex processing needs three things at once: directional lights, hardware transform
// and lighting, and a vertex shader version high enough that 2.0 passes and 1.1 does not. The
// first row has them all; the later rows each take one away and must fall back to software.
TEST_F(D3DTest, VertexProcessingFollowsTheCaps) {
  struct Case {
    DWORD VertexProcessingCaps, DevCaps, VertexShaderVersion, ExpectedFlag;
  };
  constexpr DWORD lights = D3DVTXPCAPS_DIRECTIONALLIGHTS, tnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  const Case cases[] = {
      {lights, tnl, D3DVS_VERSION(2, 0), D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {0, tnl, D3DVS_VERSION(2, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
      {lights, 0, D3DVS_VERSION(2, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
      {lights, tnl, D3DVS_VERSION(1, 1), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
  };
  for (const Case& c : cases) {
    RecordingAdapter().Caps.VertexProcessingCaps = c.VertexProcessingCaps;
    RecordingAdapter().Caps.DevCaps = c.DevCaps;
    RecordingAdapter().Caps.VertexShaderVersion = c.VertexShaderVersion;
    // The adapter's log keeps growing from wrapper to wrapper. Emptied here, it must hold exactly
    // one entry after the build, which also shows that the first attempt succeeded without a
    // retry.
    RecordingAdapter().DeviceCreations.clear();
    auto d3d = MakeWrapper(false);
    ASSERT_EQ(RecordingAdapter().DeviceCreations.size(), 1u);
    EXPECT_EQ(RecordingAdapter().DeviceCreations[0].BehaviorFlags, c.ExpectedFlag);
  }
}

// The adapter accepts only R8G8B8 back buffers, so the first attempt with X8R8G8B8 is refused and
// the second goes through. PresentParams must end up describing the attempt that worked, with the
// requested width unchanged.
TEST_F(D3DTest, FullScreenRetriesOnceWithTheOtherTrueColourFormat) {
  RecordingAdapter().BackBufferFormats = {D3DFMT_R8G8B8};
  auto d3d = MakeWrapper(true);
  ASSERT_TRUE(d3d->Ok) << d3d->ErrorText;
  const auto& attempts = RecordingAdapter().DeviceCreations;
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].Params.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(attempts[1].Params.BackBufferFormat, D3DFMT_R8G8B8);
  EXPECT_EQ(d3d->PresentParams.BackBufferFormat, D3DFMT_R8G8B8);
  EXPECT_EQ(d3d->PresentParams.BackBufferWidth, 640u);
}

// A real window is created because the retry's parameters must name it and carry its size of
// 320x240. FLIP and D16 mark the retry's own parameters: a windowed first attempt that succeeds
// uses DISCARD, as PresentIntervalRules checks.
TEST_F(D3DTest, WindowedRetryDescribesTheDesktop) {
  RegisterClassEx(WNDCLASSEX{"D3DTestWindow", DefWindowProc, nullptr});
  const HWND window = CreateWindow("D3DTestWindow", "test", 0, 0, 0, 320, 240);
  ASSERT_TRUE(window) << LastWindowError();
  RecordingAdapter().DeviceCreation.FailNext(1);
  auto d3d = std::make_unique<TqorD3D>(window, 320, 240, 0, true, false, true, true, false, true, true, 0);
  ASSERT_TRUE(d3d->Ok) << d3d->ErrorText;
  // Index 1 is the retry, since FailNext(1) refuses only the first attempt. The reference points
  // into the adapter's log, not into the wrapper, whose PresentParams are not looked at here.
  const D3DPRESENT_PARAMETERS& second = RecordingAdapter().DeviceCreations.at(1).Params;
  EXPECT_EQ(second.Windowed, TRUE);
  EXPECT_EQ(second.hDeviceWindow, window);
  EXPECT_EQ(second.BackBufferWidth, 320u);
  EXPECT_EQ(second.BackBufferHeight, 240u);
  EXPECT_EQ(second.SwapEffect, D3DSWAPEFFECT_FLIP);
  EXPECT_EQ(second.AutoDepthStencilFormat, D3DFMT_D16);
  // The wrapper was built on this window's handle, so it goes before the window does.
  d3d.reset();
  ReleaseWindow(window);
}

// With creation failing for good, the retry fails too. The constructor still returns an object,
// and callers learn of the failure from Ok, ErrorText and the null Device. Both window modes must
// give the same text.
TEST_F(D3DTest, SecondFailureReportsTheDeviceCreateText) {
  for (bool fullScreen : {false, true}) {
    RecordingAdapter().DeviceCreation.FailAlways();
    auto d3d = MakeWrapper(fullScreen);
    EXPECT_FALSE(d3d->Ok);
    EXPECT_EQ(d3d->ErrorText, "D3D device create error.");
    EXPECT_FALSE(d3d->Device);
  }
}

// Run once plainly and once with NOVSYNC on the command line (see spine.cmake).
TEST_F(D3DTest, PresentIntervalRules) {
  // The switch changes a single row: full screen with vsync goes from ONE to IMMEDIATE. Windowed
  // wrappers keep DEFAULT whatever the vsync argument or the switch says.
  const bool novsync = ParamExists("NOVSYNC");
  struct Case {
    bool FullScreen, VSync;
    UINT Interval;
  };
  const Case cases[] = {
      {true, true, novsync ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_ONE},
      {true, false, D3DPRESENT_INTERVAL_IMMEDIATE},
      {false, true, D3DPRESENT_INTERVAL_DEFAULT},
      {false, false, D3DPRESENT_INTERVAL_DEFAULT},
  };
  for (const Case& c : cases) {
    auto d3d = MakeWrapper(c.FullScreen, false, c.VSync);
    ASSERT_TRUE(d3d->Ok);
    EXPECT_EQ(d3d->PresentParams.PresentationInterval, c.Interval) << c.FullScreen << c.VSync;
    EXPECT_EQ(d3d->PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
  }
}

// 800 / 600 as a float is 1.3333334. The matrices are compared exactly because the expected one
// comes from the same D3DX function with the same inputs; the wrapper's own copy and the device's
// transform must both match it.
TEST_F(D3DTest, ProjectionAndAspect) {
  auto d3d = std::make_unique<TqorD3D>(nullptr, 800, 600, 0, true, false, true, true, false, true, true, 0);
  EXPECT_EQ(d3d->Aspect, 1.3333334f);
  d3d->SetProjection(d3d->Aspect, 0.1f, 50.0f, D3DX_PI / 4);
  D3DXMATRIX expected, set;
  D3DXMatrixPerspectiveFovLH(&expected, D3DX_PI / 4, 1.3333334f, 0.1f, 50.0f);
  d3d->Device->GetTransform(D3DTS_PROJECTION, &set);
  EXPECT_EQ(d3d->Projection, expected);
  EXPECT_EQ(set, expected);
}

// Setting the position also resets the target to the origin and the pitch to zero, so a caller
// must set the position first and the target or angles after it. Setting the target leaves the
// position alone.
TEST_F(D3DTest, CameraPositionTargetAndSavedCopy) {
  auto d3d = MakeWrapper(false);
  d3d->SetCameraTarget(1, 2, 3);
  d3d->CameraPitch = 0.5f;
  d3d->SetCameraPosition(4, 5, 6);
  EXPECT_EQ(d3d->CameraTarget, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(d3d->CameraPitch, 0.0f);
  d3d->SetCameraTarget(1, 2, 3);
  EXPECT_EQ(d3d->CameraPos, D3DXVECTOR3(4, 5, 6));
  EXPECT_EQ(d3d->CameraTarget, D3DXVECTOR3(1, 2, 3));

  d3d->CameraYaw = 0.1f, d3d->CameraPitch = 0.2f, d3d->CameraRoll = 0.3f;
  // The saved copy holds the position and the three angles but not the target. After the restore
  // the position is back at (4, 5, 6), while the target keeps the (-1, -1, -1) set in between.
  d3d->SaveCamera();
  d3d->SetCameraPosition(7, 8, 9);
  d3d->SetCameraTarget(-1, -1, -1);
  d3d->RestoreCamera();
  EXPECT_EQ(d3d->CameraPos, D3DXVECTOR3(4, 5, 6));
  EXPECT_EQ(d3d->CameraTarget, D3DXVECTOR3(-1, -1, -1));
  EXPECT_EQ(d3d->CameraYaw, 0.1f);
  EXPECT_EQ(d3d->CameraPitch, 0.2f);
  EXPECT_EQ(d3d->CameraRoll, 0.3f);
}

// With all angles at zero the view is exactly the look-at matrix. Any turn is multiplied in front
// of it, so the scene turns about the world origin and not about the camera's target, here (0, 1,
// 0).
TEST_F(D3DTest, ApplyCameraPreRotatesAboutTheWorldOrigin) {
  auto d3d = MakeWrapper(false);
  d3d->SetCameraPosition(0, 2, -10);
  d3d->SetCameraTarget(0, 1, 0);
  const D3DXVECTOR3 eye{0, 2, -10}, at{0, 1, 0}, up{0, 1, 0};
  D3DXMATRIX lookAt;
  D3DXMatrixLookAtLH(&lookAt, &eye, &at, &up);

  d3d->ApplyCamera();
  EXPECT_EQ(d3d->View, lookAt);

  d3d->CameraPitch = 0.1f;
  d3d->ApplyCamera();
  D3DXMATRIX turn, expected, set;
  D3DXMatrixRotationX(&turn, 0.1f);
  // D3DX matrices act on row vectors, so the left factor applies first: points are turned, then
  // viewed. Swapping the two would turn the picture about the eye instead.
  D3DXMatrixMultiply(&expected, &turn, &lookAt);
  d3d->Device->GetTransform(D3DTS_VIEW, &set);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      // The tolerance allows for rounding in how the wrapper combines its rotations; the device,
      // however, must hold the very matrix the wrapper stored.
      EXPECT_NEAR(d3d->View.m[row][column], expected.m[row][column], 1e-6f);
      EXPECT_EQ(set.m[row][column], d3d->View.m[row][column]);
    }
}

TEST_F(D3DTest, BackBufferDescAndClear) {
  auto d3d = MakeWrapper(false);
  D3DSURFACE_DESC desc{};
  // The wrapper was asked for 640x480, yet in a window the back buffer takes its width from the
  // client area.
  d3d->GetBackBufferDesc(desc);
  EXPECT_EQ(desc.Width, 800u);  // the recording adapter's window client area
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  auto device = std::dynamic_pointer_cast<RecordingDevice>(d3d->Device);
  d3d->Clear(0xFF102030);
  // The last logged call must be the clear itself. Its flags name the colour target alone, so this
  // call leaves depth and stencil as they were.
  const RecordedCall& clear = device->Calls().back();
  EXPECT_EQ(clear.Kind, CallKind::Clear);
  EXPECT_EQ(clear.State, D3DCLEAR_TARGET);
  EXPECT_EQ(clear.Value, 0xFF102030u);
}

// D3D->Device and RecordingDevice_ point to one device: the wrapper draws through the first, and
// the tests read the log or inject failures through the second.
class RenderTargetTest : public RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    D3D = MakeWrapper(false);
    RecordingDevice_ = std::dynamic_pointer_cast<RecordingDevice>(D3D->Device);
  }
  // Asks the device itself, so the tests compare surface identity and do not depend on what a
  // render target believes is bound.
  std::shared_ptr<IDirect3DSurface9> CurrentTarget() {
    std::shared_ptr<IDirect3DSurface9> target;
    D3D->Device->GetRenderTarget(0, target);
    return target;
  }
  std::unique_ptr<TqorD3D> D3D;
  std::shared_ptr<RecordingDevice> RecordingDevice_;
};

// A capture has to remember one surface per begin. The second begin finds level0 bound and its end
// puts level0 back; with a single saved surface it would overwrite the back buffer, and the outer
// end could not return to it.
TEST_F(RenderTargetTest, NestedCapturesEachRestoreWhatTheyFound) {
  TqorRenderTarget target(D3D.get(), 256, 256);
  const auto backBuffer = CurrentTarget();
  std::shared_ptr<IDirect3DSurface9> level0;
  target.Texture->GetSurfaceLevel(0, level0);

  target.BeginCapture();
  EXPECT_EQ(CurrentTarget(), level0);
  target.BeginCapture();
  target.EndCapture();
  EXPECT_EQ(CurrentTarget(), level0);
  target.EndCapture();
  EXPECT_EQ(CurrentTarget(), backBuffer);
  // An end without a begin changes nothing.
  target.EndCapture();
  EXPECT_EQ(CurrentTarget(), backBuffer);
}

// Here the surface to return to belongs to a different target: inner must bring back outer's
// surface, not the back buffer.
TEST_F(RenderTargetTest, CapturesIntoTwoTargetsNest) {
  TqorRenderTarget outer(D3D.get(), 64, 64), inner(D3D.get(), 32, 32);
  const auto backBuffer = CurrentTarget();
  outer.BeginCapture();
  const auto outerSurface = CurrentTarget();
  inner.BeginCapture();
  inner.EndCapture();
  EXPECT_EQ(CurrentTarget(), outerSurface);
  outer.EndCapture();
  EXPECT_EQ(CurrentTarget(), backBuffer);
}

// A target tells the device its drawn area while it captures; a capture of
// another target inside it has none, and every capture leaves the area as
// it found it.
TEST_F(RenderTargetTest, AShownAreaHoldsForItsOwnCaptureOnly) {
  TqorRenderTarget band(D3D.get(), 64, 64), inner(D3D.get(), 32, 32);
  // The rectangle is given as left, top, right, bottom: rows 8 to 55 of 64 are shown, leaving 8
  // rows out at the top and 8 at the bottom.
  band.SetShownArea({0, 8, 64, 56});
  IDirect3DDevice9& device = *D3D->Device;
  // Turns the optional rectangle into a vector so that EXPECT_EQ can compare and print it; an
  // empty vector stands for no area.
  const auto area = [&device] {
    const std::optional<RECT> r = ToolsOf(device).GetShownArea();
    return r ? std::vector<int32_t>{r->left, r->top, r->right, r->bottom} : std::vector<int32_t>{};
  };
  band.BeginCapture();
  EXPECT_EQ(area(), (std::vector<int32_t>{0, 8, 64, 56}));
  inner.BeginCapture();
  EXPECT_EQ(area(), std::vector<int32_t>{});
  inner.EndCapture();
  EXPECT_EQ(area(), (std::vector<int32_t>{0, 8, 64, 56}));
  band.EndCapture();
  EXPECT_EQ(area(), std::vector<int32_t>{});
}

TEST_F(RenderTargetTest, QuadCornersAndDrawState) {
  TqorRenderTarget target(D3D.get(), 640, 480);
  target.SetTextureRect(0, 0.125f, 1, 0.875f);
  // The screen rectangle takes a position and a size, so its bottom edge is 60 + 361 = 421. The
  // texture rectangle takes edges instead: v runs from 0.125 to 0.875.
  target.SetScreenRect(0, 60, 640, 361);
  RecordingDevice_->ClearLog();
  D3D->Device->BeginScene();
  target.Draw();
  D3D->Device->EndScene();
  ASSERT_EQ(RecordingDevice_->Draws().size(), 1u);
  const RecordedDraw& draw = RecordingDevice_->Draws()[0];
  EXPECT_EQ(draw.Type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draw.PrimitiveCount, 2u);
  // Six floats of 4 bytes: x, y, z, rhw, u and v, in the order the vertex format demands.
  EXPECT_EQ(draw.Stride, 24u);
  EXPECT_EQ(draw.State.FVF, D3DFVF_XYZRHW | D3DFVF_TEX1);
  EXPECT_EQ(draw.State.RenderStates[D3DRS_CULLMODE], D3DCULL_NONE);
  EXPECT_EQ(draw.State.Textures[0], target.Texture);
  using V = TqorRenderTarget::TVertex;
  // Strip order is top left, top right, bottom left, bottom right. Positions are plain pixel
  // coordinates, with no half-pixel shift added.
  const V expected[4] = {{0, 60, 0, 1, 0, 0.125f}, {640, 60, 0, 1, 1, 0.125f}, {0, 421, 0, 1, 0, 0.875f},
                         {640, 421, 0, 1, 1, 0.875f}};
  for (UINT i = 0; i < 4; ++i) {
    const V v = draw.VertexAs<V>(i);
    EXPECT_EQ(v.X, expected[i].X);
    EXPECT_EQ(v.Y, expected[i].Y);
    EXPECT_EQ(v.Z, 0.0f);
    EXPECT_EQ(v.Rhw, 1.0f);
    EXPECT_EQ(v.U, expected[i].U);
    EXPECT_EQ(v.V, expected[i].V);
  }
}

TEST_F(RenderTargetTest, WithoutATextureNothingHappens) {
  // The failure must be armed before the constructor, which creates the texture. Clearing the log
  // before it as well means the zero counts below cover construction along with the three calls.
  RecordingDevice_->TextureCreation().FailNext(1);
  RecordingDevice_->ClearLog();
  TqorRenderTarget target(D3D.get(), 640, 480);
  EXPECT_FALSE(target.Texture);
  target.BeginCapture();
  target.Draw();
  target.EndCapture();
  EXPECT_EQ(RecordingDevice_->CountCalls(CallKind::Clear), 0u);
  EXPECT_EQ(RecordingDevice_->CountCalls(CallKind::SetRenderTarget), 0u);
  EXPECT_EQ(RecordingDevice_->CountCalls(CallKind::DrawPrimitiveUP), 0u);
}
}  // namespace
