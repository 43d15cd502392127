// d3d9_rules.cpp: the device calls every backend shares the checks of, by
// Direct3D 9's documented rules: a scene opened once and closed once; a
// render target that is the back buffer or a level of a render-target
// texture; clears of buffers the device has, no larger than its depth
// buffer where they touch depth or stencil; draws inside a scene, of a
// known primitive type, within the device's primitive count, from vertices
// the caller really handed over.
#include "d3d9_formats.h"
#include "d3d9_primitives.h"
#include "d3d9_state.h"

void D3D9DeviceBase::StartFresh(const D3DPRESENT_PARAMETERS& params, std::shared_ptr<IDirect3DSurface9> backBuffer) {
  Params_ = params;
  BackBuffer_ = std::move(backBuffer);
  RenderTarget_ = BackBuffer_;
  State_.SetDefaults(params.EnableAutoDepthStencil != FALSE);
  InScene_ = false;
}

HRESULT D3D9DeviceBase::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = Caps_;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::BeginScene() {
  const HRESULT result = PerformBeginScene(InScene_ ? D3DERR_INVALIDCALL : D3D_OK);
  if (SUCCEEDED(result)) InScene_ = true;
  return result;
}

HRESULT D3D9DeviceBase::EndScene() {
  const HRESULT checked = InScene_ ? D3D_OK : D3DERR_INVALIDCALL;
  InScene_ = false;
  return PerformEndScene(checked);
}

HRESULT D3D9DeviceBase::GetRenderTarget(DWORD index, std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  if (index != 0) return D3DERR_NOTFOUND;
  surface = RenderTarget_;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::CheckRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) const {
  // Target 0 always has a surface; a back buffer of an earlier Reset is gone.
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  return surface == BackBuffer_ || IsRenderTargetLevel(*surface) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3D9DeviceBase::SetRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) {
  const HRESULT checked = CheckRenderTarget(index, surface);
  if (SUCCEEDED(checked)) {
    RenderTarget_ = surface;
    State_.ShownArea.reset();
  }
  return PerformSetRenderTarget(checked, index);
}

HRESULT D3D9DeviceBase::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                      std::shared_ptr<IDirect3DSurface9>& surface) {
  surface.reset();
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
  surface = BackBuffer_;
  return D3D_OK;
}

HRESULT D3D9DeviceBase::CheckClear(DWORD count, const RECT* rects, DWORD flags) const {
  const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if (flags == 0 || (flags & ~known) || (count > 0 && !rects)) return D3DERR_INVALIDCALL;
  if (!(flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3D_OK;
  // Depth and stencil: the buffer must exist, hold stencil bits for a
  // stencil clear, and be at least as large as the target bound with it.
  if (!Params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_STENCIL) && !HasStencilBits(Params_.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC target{};
  RenderTarget_->GetDesc(&target);
  return target.Width <= Params_.BackBufferWidth && target.Height <= Params_.BackBufferHeight ? D3D_OK
                                                                                                : D3DERR_INVALIDCALL;
}

HRESULT D3D9DeviceBase::CheckDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const PrimitiveRow* primitive = FindPrimitive(type);
  auto* buffer = dynamic_cast<D3D9VertexBufferBase*>(State_.Stream.Buffer.get());
  if (!InScene_ || !primitive || primitiveCount == 0 || primitiveCount > Caps_.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
  // Nothing is drawn from a buffer still locked; the stride of a vertex
  // format's stream is that format's size, and 0 would read one vertex
  // over and over.
  if (!buffer || buffer->IsLocked() || State_.Stream.Stride == 0) return D3DERR_INVALIDCALL;
  const uint64_t end = State_.Stream.Offset +
                       (uint64_t{startVertex} + VertexCount(*primitive, primitiveCount)) * State_.Stream.Stride;
  return end > buffer->GetLength() ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT D3D9DeviceBase::CheckDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                             UINT stride) const {
  const bool valid = InScene_ && FindPrimitive(type) && primitiveCount != 0 &&
                     primitiveCount <= Caps_.MaxPrimitiveCount && vertices && stride != 0;
  return valid ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3D9DeviceBase::NoteTouch(HRESULT performed) {
  if (SUCCEEDED(performed) && BackBufferBound()) BackBufferTouched_ = true;
  return performed;
}

HRESULT D3D9DeviceBase::Present() {
  const HRESULT checked = CheckPresent();
  if (Unseen()) return checked;
  const bool lastPictureAgain = !BackBufferTouched_;
  BackBufferTouched_ = false;
  return PerformPresent(checked, lastPictureAgain);
}

HRESULT D3D9DeviceBase::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  const HRESULT checked = CheckClear(count, rects, flags);
  if (!Unseen()) return NoteTouch(PerformClear(checked, count, rects, flags, color, z, stencil));
  if (SUCCEEDED(checked)) KeepUnseenClear(count, flags, z, stencil);
  return checked;
}

HRESULT D3D9DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const HRESULT checked = CheckDrawPrimitive(type, startVertex, primitiveCount);
  return Unseen() ? checked : NoteTouch(PerformDrawPrimitive(checked, type, startVertex, primitiveCount));
}

HRESULT D3D9DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                        UINT stride) {
  const HRESULT checked = CheckDrawPrimitiveUP(type, primitiveCount, vertices, stride);
  const HRESULT result =
      Unseen() ? checked : NoteTouch(PerformDrawPrimitiveUP(checked, type, primitiveCount, vertices, stride));
  // Drawing from the caller's memory unbinds stream 0, drawn or unseen.
  if (SUCCEEDED(result)) State_.Stream = {};
  return result;
}
