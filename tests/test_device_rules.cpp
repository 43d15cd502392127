// test_device_rules.cpp: one table of calls, refused and accepted, run on
// both backends: every call gets the answer Direct3D 9 documents, whichever
// backend makes it. The device is 64 x 64 with a depth buffer without
// stencil bits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "d3d9_caps.h"
#include "d3d9_state.h"
#include "gl_direct3d.h"
#include "recording_direct3d.h"

namespace {

// Runs one table of device calls on a recording device and on an OpenGL one, expecting the same
// HRESULT from both. The fixture makes or resets the device, fills a one-triangle buffer, binds it
// and opens a scene; each row then gets a small bench holding the device and that buffer. A row is
// called twice, drawn and unseen, with the stream and target bound afresh in between. The OpenGL
// objects are static and shared by a suite's tests, while the recording device is new each time. A
// second suite checks the capabilities the same two devices report.
enum class Backend { Recording, OpenGL };

constexpr UINT Size = 64;
struct Vertex {  // D3DFVF_XYZ | D3DFVF_DIFFUSE
  float x, y, z;
  D3DCOLOR diffuse;
};
constexpr DWORD Fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Spans the view with the default transforms, at a depth inside the range, and is wound clockwise,
// which default culling keeps.
constexpr Vertex Triangle[3] = {{-1, -1, 0.5f, 0xFFFFFFFF}, {0, 1, 0.5f, 0xFFFFFFFF}, {1, -1, 0.5f, 0xFFFFFFFF}};

// What a row works with: the device inside a scene, stream 0 bound to a
// buffer holding one triangle.
struct Bench {
  // Borrowed: the fixture owns the device and outlives the bench.
  IDirect3DDevice9& Device;
  std::shared_ptr<IDirect3DVertexBuffer9> Buffer;

  // Makes a one-level texture and returns its surface, or null when creation fails. Passing usage
  // 0 gives a surface that can't be a render target.
  std::shared_ptr<IDirect3DSurface9> TargetOfSize(UINT side, DWORD usage = D3DUSAGE_RENDERTARGET) {
    std::shared_ptr<IDirect3DTexture9> texture;
    std::shared_ptr<IDirect3DSurface9> surface;
    if (SUCCEEDED(Device.CreateTexture(side, side, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture)))
      texture->GetSurfaceLevel(0, surface);
    return surface;
  }
  HRESULT Draw() { return Device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }
  // Triangle holds a single primitive, so a larger count is only for calls that must be refused
  // before any vertex is read.
  HRESULT DrawUP(UINT count = 1) { return Device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, Triangle, sizeof(Vertex)); }
};

struct Row {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* Name;
  // Runs twice per test, so it must return the same answer again once stream 0 and the target are
  // bound anew.
  std::function<HRESULT(Bench&)> Call;
  HRESULT Expected;
};

// A row that closes the scene must open it again, and one that locks the buffer must unlock it,
// because the test restores only the stream and the target between its two calls.
const Row Rows[] = {
    {"DrawFromTheBoundBuffer", [](Bench& b) { return b.Draw(); }, D3D_OK},
    {"DrawFromCallerMemory", [](Bench& b) { return b.DrawUP(); }, D3D_OK},
    {"DrawOutsideAScene",
     [](Bench& b) {
       b.Device.EndScene();
       // The answer is kept before the scene is reopened, as the reopening's own result is not
       // what the row tests.
       const HRESULT result = b.Draw();
       b.Device.BeginScene();
       return result;
     },
     D3DERR_INVALIDCALL},
    {"BeginASceneTwice", [](Bench& b) { return b.Device.BeginScene(); }, D3DERR_INVALIDCALL},
    {"EndASceneTwice",
     [](Bench& b) {
       // The first EndScene is legal and only sets the stage; the second one's answer counts.
       b.Device.EndScene();
       const HRESULT result = b.Device.EndScene();
       b.Device.BeginScene();
       return result;
     },
     D3DERR_INVALIDCALL},
    {"DrawAnUnknownPrimitiveType",
     [](Bench& b) { return b.Device.DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(99), 0, 1); }, D3DERR_INVALIDCALL},
    {"DrawNoPrimitive", [](Bench& b) { return b.Device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0); },
     D3DERR_INVALIDCALL},
    {"DrawPastTheBuffersEnd", [](Bench& b) { return b.Device.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1); },
     D3DERR_INVALIDCALL},
    {"DrawWithoutAStream",
     [](Bench& b) {
       b.Device.SetStreamSource(0, nullptr, 0, 0);
       return b.Draw();
     },
     D3DERR_INVALIDCALL},
    // The stride of a vertex format's stream is the format's size; 0 is
    // for instanced declarations, which these devices do not offer.
    {"DrawWithStrideZero",
     [](Bench& b) {
       b.Device.SetStreamSource(0, b.Buffer, 0, 0);
       return b.Draw();
     },
     D3DERR_INVALIDCALL},
    {"DrawFromALockedBuffer",
     [](Bench& b) {
       void* data = nullptr;
       b.Buffer->Lock(0, 0, &data, 0);
       const HRESULT result = b.Draw();
       // Unlocked before returning, or the row's second call would start with a buffer already
       // locked.
       b.Buffer->Unlock();
       return result;
     },
     D3DERR_INVALIDCALL},
    {"DrawFromCallerMemoryUnbindsTheStream",
     [](Bench& b) {
       // DrawPrimitiveUP leaves stream 0 without a buffer, so the draw after it has nothing to
       // read.
       b.DrawUP();
       return b.Draw();
     },
     D3DERR_INVALIDCALL},
    {"DrawMorePrimitivesThanTheCapsAllow",
     [](Bench& b) {
       D3DCAPS9 caps{};
       b.Device.GetDeviceCaps(&caps);
       // One over the device's own reported limit; the caller's memory has just one triangle, so
       // the refusal must come before the vertices are read.
       return b.DrawUP(caps.MaxPrimitiveCount + 1);
     },
     D3DERR_INVALIDCALL},
    {"DrawFromNoCallerMemory",
     [](Bench& b) { return b.Device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(Vertex)); },
     D3DERR_INVALIDCALL},
    {"DrawCallerMemoryWithStrideZero", [](Bench& b) { return b.Device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, Triangle, 0); },
     D3DERR_INVALIDCALL},
    {"ClearTargetAndDepth", [](Bench& b) { return b.Device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0); },
     D3D_OK},
    {"ClearNothing", [](Bench& b) { return b.Device.Clear(0, nullptr, 0, 0, 1, 0); }, D3DERR_INVALIDCALL},
    {"ClearAnUnknownBuffer", [](Bench& b) { return b.Device.Clear(0, nullptr, 0x80, 0, 1, 0); }, D3DERR_INVALIDCALL},
    {"ClearRectanglesThatAreNotThere", [](Bench& b) { return b.Device.Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1, 0); },
     D3DERR_INVALIDCALL},
    {"ClearAStencilTheDepthBufferHasNoBitsFor",
     [](Bench& b) { return b.Device.Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1, 0); },
     D3DERR_INVALIDCALL},
    {"ClearDepthWithATargetAsLargeAsTheDepthBuffer",
     [](Bench& b) {
       b.Device.SetRenderTarget(0, b.TargetOfSize(Size));
       return b.Device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
     },
     D3D_OK},
    {"ClearDepthWithATargetLargerThanTheDepthBuffer",
     [](Bench& b) {
       // A 128 x 128 target over the 64 x 64 depth buffer: clearing depth must fail, though
       // clearing colour alone with the same pair is accepted.
       b.Device.SetRenderTarget(0, b.TargetOfSize(2 * Size));
       return b.Device.Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0);
     },
     D3DERR_INVALIDCALL},
    {"ClearOnlyTheColourOfATargetLargerThanTheDepthBuffer",
     [](Bench& b) {
       b.Device.SetRenderTarget(0, b.TargetOfSize(2 * Size));
       return b.Device.Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
     },
     D3D_OK},
    {"BindNoTarget", [](Bench& b) { return b.Device.SetRenderTarget(0, nullptr); }, D3DERR_INVALIDCALL},
    {"BindASecondTarget", [](Bench& b) { return b.Device.SetRenderTarget(1, b.TargetOfSize(Size)); },
     D3DERR_INVALIDCALL},
    {"BindATextureThatIsNoTarget", [](Bench& b) { return b.Device.SetRenderTarget(0, b.TargetOfSize(Size, 0)); },
     D3DERR_INVALIDCALL},
    {"BindTheBackBufferAgain",
     [](Bench& b) {
       std::shared_ptr<IDirect3DSurface9> backBuffer;
       // Fetched before another target is bound, then bound again as the call under test.
       b.Device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer);
       b.Device.SetRenderTarget(0, b.TargetOfSize(Size));
       return b.Device.SetRenderTarget(0, backBuffer);
     },
     D3D_OK},
};

D3DPRESENT_PARAMETERS Parameters(HWND window) {
  // Zeroed first, so every field not set below keeps its zero default.
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = params.BackBufferHeight = Size;
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.EnableAutoDepthStencil = TRUE;
  // 24 depth bits and no stencil; the row that clears stencil is refused because of this format.
  params.AutoDepthStencilFormat = D3DFMT_D24X8;
  return params;
}

// A device of either backend, inside a scene, stream 0 bound to a buffer
// holding one triangle. GL's device is made once and reset for each test.
class BackendDevice : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a driver the user has already chosen. It has to be set before SDL
    // starts its video part, which reads it then.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    glDirect3D_ = CreateOpenGLDirect3D9();
    // The window is made only when the OpenGL interface exists; where either is missing, the
    // OpenGL tests skip themselves.
    if (glDirect3D_) window_ = SDL_CreateWindow("rules", 0, 0, Size, Size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
  static void TearDownTestSuite() {
    // The device goes before the window it draws to, and the interface that made it goes last.
    glDevice_.reset();
    if (window_) SDL_DestroyWindow(window_);
    // Nulled because both suites share these statics, and the next one starts by setting them up
    // again.
    window_ = nullptr;
    glDirect3D_.reset();
  }

  void MakeDevice(Backend backend) {
    D3DPRESENT_PARAMETERS params = Parameters(window_);
    if (backend == Backend::OpenGL) {
      // Created by the first OpenGL test that needs it and kept; without a window it isn't tried.
      if (!glDevice_ && window_)
        glDirect3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &params, glDevice_);
      // Skipping returns from this function only, but SetUp does nothing after it, and the test
      // body is then not run.
      if (!glDevice_) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
      // Brings the shared device back to its starting states, so nothing a previous row set
      // carries over.
      ASSERT_EQ(glDevice_->Reset(&params), D3D_OK);
      device_ = glDevice_;
    } else {
      ResetRecordingAdapter();
      ASSERT_EQ(RecordingDirect3D9().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device_),
                D3D_OK);
    }
    // Exactly three vertices of 16 bytes: a triangle starting at vertex 1 would need vertex 3,
    // which is past the end.
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof Triangle, D3DUSAGE_WRITEONLY, Fvf, D3DPOOL_MANAGED, buffer_), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, Triangle, sizeof Triangle);
    ASSERT_EQ(buffer_->Unlock(), D3D_OK);
    ASSERT_EQ(device_->SetFVF(Fvf), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer_, 0, sizeof(Vertex)), D3D_OK);
    // Last, so each test body begins inside a scene.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void TearDown() override {
    // The device is null when the test was skipped before one was assigned.
    if (device_) device_->EndScene();
    buffer_.reset();
    // For OpenGL this drops one reference only; the static pointer keeps the device for the next
    // test.
    device_.reset();
  }

  std::shared_ptr<IDirect3DDevice9> device_;
  std::shared_ptr<IDirect3DVertexBuffer9> buffer_;
  static inline std::shared_ptr<IDirect3D9> glDirect3D_;
  static inline std::shared_ptr<IDirect3DDevice9> glDevice_;
  // SDL's window has no owning pointer, so TearDownTestSuite destroys it by hand.
  static inline SDL_Window* window_ = nullptr;
};

class DeviceRules : public BackendDevice, public testing::WithParamInterface<std::tuple<Backend, Row>> {
 protected:
  void SetUp() override { MakeDevice(std::get<Backend>(GetParam())); }
};

class DeviceCaps9 : public BackendDevice, public testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { MakeDevice(GetParam()); }
};

TEST_P(DeviceRules, AnswerAsDirect3DDocuments) {
  const Row& row = std::get<Row>(GetParam());
  Bench bench{*device_, buffer_};
  // A non-fatal check, so the unseen run still takes place after a wrong answer.
  EXPECT_EQ(row.Call(bench), row.Expected);
  // Drawn or unseen, the answer is the same.
  ToolsOf(*device_).SetDrawMode(DrawMode::Unseen);
  // The first call may have unbound the stream or changed the target; both are put back so that
  // the second call meets the same conditions.
  ASSERT_EQ(device_->SetStreamSource(0, buffer_, 0, sizeof(Vertex)), D3D_OK);
  std::shared_ptr<IDirect3DSurface9> backBuffer;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
  EXPECT_EQ(row.Call(bench), row.Expected) << "unseen";
  // The OpenGL device outlives this test, so its draw mode is set back for the next one.
  ToolsOf(*device_).SetDrawMode(DrawMode::Drawn);
}

// Capabilities come from one function, fed with each backend's limits.
TEST_P(DeviceCaps9, AreThoseOfTheBackendsLimits) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  // The device's two limits are fed back into DeviceCaps, so a match shows that every other field
  // follows from them.
  const D3DCAPS9 expected = DeviceCaps({caps.MaxTextureWidth, caps.MaxActiveLights});
  EXPECT_EQ(std::memcmp(&caps, &expected, sizeof caps), 0);
  // The comparison takes the limits from the device itself and so can't judge them; these bounds
  // do.
  EXPECT_GE(caps.MaxTextureWidth, 2048u);
  EXPECT_EQ(caps.MaxActiveLights, 8u);
}

std::string BackendName(Backend backend) { return backend == Backend::OpenGL ? "OpenGL" : "Recording"; }

std::string BackendOnlyName(const testing::TestParamInfo<Backend>& info) { return BackendName(info.param); }

std::string RowName(const testing::TestParamInfo<std::tuple<Backend, Row>>& info) {
  // Gives names such as OpenGL_DrawNoPrimitive, which tell a failing row's backend at once.
  return BackendName(std::get<Backend>(info.param)) + "_" + std::get<Row>(info.param).Name;
}

// Combine pairs every row with each backend, so a new table row is tested on both without further
// changes.
INSTANTIATE_TEST_SUITE_P(BothBackends, DeviceRules,
                         testing::Combine(testing::Values(Backend::Recording, Backend::OpenGL), testing::ValuesIn(Rows)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(BothBackends, DeviceCaps9, testing::Values(Backend::Recording, Backend::OpenGL),
                         BackendOnlyName);

}  // namespace
