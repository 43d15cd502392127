// recording_device.cpp: the recording device: state through the base class,
// resources in memory, a typed log of every call and a snapshot per draw.
#include "recording_device.h"

#include <algorithm>
#include <cstring>

#include "d3d9_formats.h"
#include "d3d9_primitives.h"
#include "recording_direct3d.h"

namespace {

// What a program list comes to on a backend that builds nothing.
class NoProgramWarmUp final : public IProgramWarmUp {
 public:
  // A caller that loops up to this count never reaches DrawSetup.
  uint32_t SetupCount() const override { return 0; }
  void DrawSetup(uint32_t) override {}
  bool LoadingTimeLeft() const override { return false; }
};

// Nobody can fill a larger vertex buffer with a sane scene; refusing keeps a
// corrupt length from turning into a giant allocation.
constexpr UINT MaxVertexBufferBytes = 64u << 20;

// Halves both sides, rounding down, until each is 1. A 256 x 64 texture gives 9 levels: the width
// needs eight halvings, while the height reaches 1 after six and is held there by the max.
UINT FullChainLength(UINT width, UINT height) {
  UINT levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
    ++levels;
  }
  return levels;
}

}  // namespace

// The parameters are applied as given. Unlike Reset, nothing here checks or resolves them, and no
// call is logged.
RecordingDevice::RecordingDevice(const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params) : D3D9DeviceBase(caps) {
  ApplyPresentParameters(params);
}

// Shared by the constructor and Reset. It describes a new back buffer from the parameters and
// hands it to the base's StartFresh, so a reset swaps the old surface for a new one instead of
// resizing it.
void RecordingDevice::ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params) {
  D3DSURFACE_DESC desc{};
  desc.Format = params.BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = params.BackBufferWidth;
  desc.Height = params.BackBufferHeight;
  D3D9DeviceBase::StartFresh(params, std::make_shared<RecordingSurface>(desc, false));
}

// Compares the kind alone, so calls that failed are counted along with those that succeeded.
size_t RecordingDevice::CountCalls(CallKind kind) const {
  return static_cast<size_t>(
      std::count_if(Calls().begin(), Calls().end(), [kind](const RecordedCall& call) { return call.Kind == kind; }));
}

// Lets a method log its call and return the result in one statement. The braces at the call sites
// fill a record in order: kind, result, three numbers whose meaning depends on the kind, then a
// list of floats.
HRESULT RecordingDevice::Logged(RecordedCall call) {
  // Read before the move, which may leave the record emptied.
  const HRESULT result = call.Result;
  Log_->Record(std::move(call));
  return result;
}

// ---------------------------------------------------------------- frame

HRESULT RecordingDevice::TestCooperativeLevel() {
  return Logged({CallKind::TestCooperativeLevel, CooperativeLevel_, 0, 0, 0, {}});
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  HRESULT result = D3D_OK;
  // Null has to be ruled out first, as the last branch dereferences the pointer. A device that is
  // still lost refuses the reset before its parameters are even looked at.
  if (!params) result = D3DERR_INVALIDCALL;
  else if (CooperativeLevel_ == D3DERR_DEVICELOST) result = D3DERR_DEVICELOST;
  else result = CheckPresentParameters(*params);
  // A refused reset leaves the back buffer, the cooperative level and the count as they were, but
  // is still logged.
  if (SUCCEEDED(result)) {
    // Must come before ApplyPresentParameters, which takes the back buffer's size and format from
    // this same structure.
    ResolvePresentParameters(*params);
    ApplyPresentParameters(*params);
    CooperativeLevel_ = D3D_OK;
    ++ResetCount_;
  }
  return Logged({CallKind::Reset, result, 0, 0, 0, {}});
}

HRESULT RecordingDevice::PerformBeginScene(HRESULT checked) {
  HRESULT result = checked;
  // The failure switch is asked only when the call passed its checks, so a call refused earlier
  // does not reach Trip.
  if (SUCCEEDED(result) && BeginSceneFailures_.Trip()) result = E_FAIL;
  if (SUCCEEDED(result)) ++BeginSceneCount_;
  return Logged({CallKind::BeginScene, result, 0, 0, 0, {}});
}

HRESULT RecordingDevice::PerformEndScene(HRESULT checked) {
  if (SUCCEEDED(checked)) ++EndSceneCount_;
  return Logged({CallKind::EndScene, checked, 0, 0, 0, {}});
}

HRESULT RecordingDevice::PerformPresent(HRESULT checked, bool lastPictureAgain) {
  // The back buffer was not drawn into, so it still holds the picture to show again.
  const bool repeated = SUCCEEDED(checked) && lastPictureAgain;
  // A repeated picture raises both counts, so PresentCount_ minus RepeatedPresentCount_ is the
  // number of presents that showed a newly drawn one.
  if (SUCCEEDED(checked)) ++PresentCount_;
  if (repeated) ++RepeatedPresentCount_;
  return Logged({CallKind::Present, checked, 0, 0, DWORD(repeated), {}});
}

HRESULT RecordingDevice::PerformClear(HRESULT result, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color,
                                      float z, DWORD stencil) {
  // Pixels change only for a successful clear that names the target. Clearing depth or stencil
  // alone leaves nothing behind but the log entry.
  if (SUCCEEDED(result) && (flags & D3DCLEAR_TARGET)) {
    RecordingSurface& target = *CurrentRenderTarget();
    const D3DSURFACE_DESC& desc = target.Desc();
    const RECT whole{0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height)};
    // No rectangles means the whole target. Otherwise the loop fills just the ones listed, and
    // where they overlap the result is the same colour.
    if (count == 0) target.Fill(whole, color);
    for (DWORD i = 0; i < count; ++i) target.Fill(rects[i], color);
  }
  // Stencil, flags and colour take the three numbers and z the float list. The rectangles are not
  // logged.
  return Logged({CallKind::Clear, result, stencil, flags, color, {z}});
}

// ---------------------------------------------------------------- state (stored by the base, logged here)

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  const HRESULT result = D3D9DeviceBase::SetTransform(state, matrix);
  std::vector<float> entries;
  // The matrix is copied row after row, so m[1][0] becomes entry 4. A null matrix is logged with
  // an empty list.
  if (matrix) entries.assign(&matrix->m[0][0], &matrix->m[0][0] + 16);
  return Logged({CallKind::SetTransform, result, state, 0, 0, std::move(entries)});
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  // The log keeps the index and the result but none of the light's values.
  return Logged({CallKind::SetLight, D3D9DeviceBase::SetLight(index, light), index, 0, 0, {}});
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  return Logged({CallKind::LightEnable, D3D9DeviceBase::LightEnable(index, enable), index, 0, DWORD(enable), {}});
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material) {
  return Logged({CallKind::SetMaterial, D3D9DeviceBase::SetMaterial(material), 0, 0, 0, {}});
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  return Logged({CallKind::SetRenderState, D3D9DeviceBase::SetRenderState(state, value), state, 0, value, {}});
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  const HRESULT result = D3D9DeviceBase::SetTextureStageState(stage, type, value);
  return Logged({CallKind::SetTextureStageState, result, stage, type, value, {}});
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  const HRESULT result = D3D9DeviceBase::SetSamplerState(sampler, type, value);
  return Logged({CallKind::SetSamplerState, result, sampler, type, value, {}});
}

HRESULT RecordingDevice::SetShownArea(const std::optional<RECT>& area) {
  const HRESULT result = D3D9DeviceBase::SetShownArea(area);
  // The record's list holds floats, so the edges are converted, in the order left, top, right,
  // bottom. Without an area the list stays empty and the last number is 0.
  std::vector<float> edges;
  if (area)
    for (const int32_t edge : {area->left, area->top, area->right, area->bottom})
      edges.push_back(static_cast<float>(edge));
  return Logged({CallKind::SetShownArea, result, 0, 0, area ? 1u : 0u, std::move(edges)});
}

HRESULT RecordingDevice::SetTexture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) {
  const HRESULT result = D3D9DeviceBase::SetTexture(stage, texture);
  // Logs whether a texture was given, 1 or 0, and not which one.
  return Logged({CallKind::SetTexture, result, stage, 0, texture ? 1u : 0u, {}});
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, const std::shared_ptr<IDirect3DVertexBuffer9>& buffer,
                                         UINT offsetInBytes, UINT stride) {
  const HRESULT result = D3D9DeviceBase::SetStreamSource(stream, buffer, offsetInBytes, stride);
  return Logged({CallKind::SetStreamSource, result, stream, offsetInBytes, stride, {}});
}

HRESULT RecordingDevice::SetFVF(DWORD fvf) {
  return Logged({CallKind::SetFVF, D3D9DeviceBase::SetFVF(fvf), 0, 0, fvf, {}});
}

HRESULT RecordingDevice::SetPixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) {
  return Logged({CallKind::SetPixelShader, D3D9DeviceBase::SetPixelShader(shader), 0, 0, shader ? 1u : 0u, {}});
}

HRESULT RecordingDevice::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  const HRESULT result = D3D9DeviceBase::SetPixelShaderConstantF(startRegister, data, vector4fCount);
  std::vector<float> values;
  // The data is read only once the base has accepted the call, so a refused pointer or count is
  // never followed. Each register is four floats: a count of 3 copies 12.
  if (SUCCEEDED(result)) values.assign(data, data + size_t{vector4fCount} * 4);
  return Logged({CallKind::SetPixelShaderConstantF, result, startRegister, 0, vector4fCount, std::move(values)});
}

// ---------------------------------------------------------------- resources

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL,
                                            std::shared_ptr<IDirect3DVertexBuffer9>& buffer) {
  // Cleared first, so that a failed call leaves the caller with null and not with an earlier
  // buffer.
  buffer.reset();
  HRESULT result = D3D_OK;
  // Length is judged before the failure switch, so an empty or oversized request does not reach
  // Trip. A buffer of exactly MaxVertexBufferBytes is still allowed.
  if (length == 0) result = D3DERR_INVALIDCALL;
  else if (length > MaxVertexBufferBytes || VertexBufferFailures_.Trip()) result = D3DERR_OUTOFVIDEOMEMORY;
  if (SUCCEEDED(result)) buffer = std::make_shared<RecordingVertexBuffer>(Log_, length);
  return Logged({CallKind::CreateVertexBuffer, result, length, usage, fvf, {}});
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, std::shared_ptr<IDirect3DTexture9>& texture) {
  texture.reset();
  const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  HRESULT result = D3D_OK;
  // A 4 x 4 texture has a full chain of 3 levels, so asking for 4 is refused. A level count of 0
  // passes and is handed to the texture as it is. A format whose TexelBytes is 0 is refused.
  if (width == 0 || height == 0 || width > Caps().MaxTextureWidth || height > Caps().MaxTextureHeight ||
      levels > FullChainLength(width, height) || TexelBytes(format) == 0)
    result = D3DERR_INVALIDCALL;
  // Targets are 32-bit colour buffers in video memory.
  else if (renderTarget && (TexelBytes(format) != 4 || pool != D3DPOOL_DEFAULT))
    result = D3DERR_INVALIDCALL;
  else if (TextureFailures_.Trip())
    result = D3DERR_OUTOFVIDEOMEMORY;
  if (SUCCEEDED(result)) texture = std::make_shared<RecordingTexture>(Log_, width, height, levels, usage, format, pool);
  return Logged({CallKind::CreateTexture, result, width, height, levels, {}});
}

bool RecordingDevice::IsRenderTargetLevel(const IDirect3DSurface9& surface) const {
  // The cast gives null for a surface of another class, which then counts as no render target
  // level.
  const auto* level = dynamic_cast<const RecordingSurface*>(&surface);
  return level && level->IsTextureLevel() && level->IsRenderTarget();
}

HRESULT RecordingDevice::PerformSetRenderTarget(HRESULT checked, DWORD index) {
  // Adds nothing to the verdict it is given; this step just logs it with the target's index.
  return Logged({CallKind::SetRenderTarget, checked, index, 0, 0, {}});
}

HRESULT RecordingDevice::CreatePixelShader(const PixelShaderCode& code,
                                           std::shared_ptr<IDirect3DPixelShader9>& shader) {
  shader.reset();
  HRESULT result = D3D_OK;
  // The source is not compiled: any text with an entry point is accepted unless the failure switch
  // trips.
  if (code.Source.empty() || code.EntryPoint.empty()) result = D3DERR_INVALIDCALL;
  else if (PixelShaderFailures_.Trip()) result = E_FAIL;
  if (SUCCEEDED(result)) shader = std::make_shared<RecordingPixelShader>(code);
  return Logged({CallKind::CreatePixelShader, result, 0, 0, 0, {}});
}

// ---------------------------------------------------------------- drawing

HRESULT RecordingDevice::RecordDraw(CallKind kind, RecordedDraw draw) {
  // The snapshot copies the whole state block, which is spared while the log is off. The copy
  // keeps later state changes out of this draw's record.
  if (Log_->Enabled()) {
    draw.State = State_;
    draw.RenderTarget = RenderTarget();
  }
  // Must run before Logged, since the index it returns is what ties the logged call to its draw.
  const DWORD index = Log_->AddDraw(std::move(draw));
  return Logged({kind, D3D_OK, index, 0, 0, {}});
}

HRESULT RecordingDevice::PerformDrawPrimitive(HRESULT checked, D3DPRIMITIVETYPE type, UINT startVertex,
                                              UINT primitiveCount) {
  // A refused draw is logged without a RecordedDraw, so its first number is 0 and is no draw
  // index.
  if (FAILED(checked)) return Logged({CallKind::DrawPrimitive, checked, 0, 0, 0, {}});
  // A buffer another device made holds no bytes of ours.
  const auto buffer = std::dynamic_pointer_cast<RecordingVertexBuffer>(State_.Stream.Buffer);
  if (!buffer) return Logged({CallKind::DrawPrimitive, D3DERR_INVALIDCALL, 0, 0, 0, {}});
  const UINT stride = State_.Stream.Stride;
  // With offset 64, start vertex 4 and stride 32 the draw begins at byte 192. Two listed triangles
  // are 6 vertices, so 192 bytes are copied. Widening to size_t comes before the multiplication.
  const size_t first = size_t{State_.Stream.Offset} + size_t{startVertex} * stride;
  // FindPrimitive can return null, so this relies on the check before it having refused unknown
  // types. The copy below likewise relies on the range lying inside the buffer.
  const size_t bytes = size_t{VertexCount(*FindPrimitive(type), primitiveCount)} * stride;
  RecordedDraw draw;
  draw.Type = type;
  draw.PrimitiveCount = primitiveCount;
  draw.StartVertex = startVertex;
  draw.Stride = stride;
  // The bytes are copied, so refilling the buffer later does not alter what this draw recorded.
  if (Log_->Enabled()) draw.Vertices.assign(buffer->Bytes().begin() + first, buffer->Bytes().begin() + first + bytes);
  return RecordDraw(CallKind::DrawPrimitive, std::move(draw));
}

HRESULT RecordingDevice::PerformDrawPrimitiveUP(HRESULT checked, D3DPRIMITIVETYPE type, UINT primitiveCount,
                                                const void* vertices, UINT stride) {
  if (FAILED(checked)) return Logged({CallKind::DrawPrimitiveUP, checked, 0, 0, 0, {}});
  const size_t count = VertexCount(*FindPrimitive(type), primitiveCount);
  RecordedDraw draw;
  draw.Type = type;
  draw.PrimitiveCount = primitiveCount;
  draw.Stride = stride;
  // Marks vertices that came from the caller's memory. StartVertex is left at its default, as the
  // pointer itself marks the first vertex.
  draw.UserPointer = true;
  const auto* bytes = static_cast<const BYTE*>(vertices);
  // Copied during the call, because the caller may reuse or free its memory as soon as this
  // returns.
  if (Log_->Enabled()) draw.Vertices.assign(bytes, bytes + count * stride);
  return RecordDraw(CallKind::DrawPrimitiveUP, std::move(draw));
}

// ---------------------------------------------------------------- the rest

BOOL RecordingDevice::ShowCursor(BOOL show) {
  // Taken before the overwrite, as the caller gets back the earlier visibility. The result of
  // Logged is dropped for the same reason.
  const BOOL previous = CursorVisible_ ? TRUE : FALSE;
  CursorVisible_ = show != FALSE;
  Logged({CallKind::ShowCursor, D3D_OK, 0, 0, DWORD(show), {}});
  return previous;
}

// Copies the back buffer, whatever render target is set, and leaves no entry in the log. The
// vector is resized to fit, and either size pointer may be null.
HRESULT RecordingDevice::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) {
  RecordingSurface& backBuffer = BackBuffer();
  const D3DSURFACE_DESC& desc = backBuffer.Desc();
  pixels.resize(size_t{desc.Width} * desc.Height);
  // One copy serves for the whole picture, which counts on 4-byte pixels with no padding between
  // rows. An empty picture is skipped, as the vector's pointer may then be null.
  if (!pixels.empty()) std::memcpy(pixels.data(), backBuffer.Bits(), pixels.size() * sizeof(D3DCOLOR));
  if (width) *width = desc.Width;
  if (height) *height = desc.Height;
  return D3D_OK;
}

// Ignores the list and succeeds with a warm-up of no setups, so the caller gets an object to call
// and not a null pointer.
HRESULT RecordingDevice::BuildPrograms(std::span<const BYTE>, std::unique_ptr<IProgramWarmUp>& warmUp) {
  warmUp = std::make_unique<NoProgramWarmUp>();
  return D3D_OK;
}
