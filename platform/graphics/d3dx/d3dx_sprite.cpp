// d3dx_sprite.cpp: the sprite batcher.
//
// Texel-exact mapping: Direct3D 9 samples pixel centres at integer
// coordinates, so a quad whose corners sit half a pixel up and left of the
// target pixels (X - 0.5, Y - 0.5) puts texel centres on pixel centres, and
// a W x H picture drawn at (X, Y) covers exactly pixels X..X+W-1, Y..Y+H-1.
#include "d3dx_sprite.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "device_state_scope.h"

namespace {

// Batches screen-space quads and draws them as triangle lists with a fixed set of device states.
// Between Begin and End, Draw computes four corners and queues them without touching device state;
// Flush applies the states if this batch has not done so yet, optionally sorts by texture, and
// issues one draw call per run of quads sharing a texture. End flushes, then drops the state scope
// and closes the batch. The vertices go to the device as raw memory, so the field order here must
// agree with SpriteFVF.
struct SpriteVertex {
  float X, Y, Z, Rhw;
  D3DCOLOR Diffuse;
  float U, V;
};
// Pre-transformed position with its reciprocal w, then diffuse colour, then one pair of texture
// coordinates: the layout the device assumes when it reads a SpriteVertex.
constexpr DWORD SpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The shared pointer keeps the texture alive until the queue is cleared, even if the caller
// releases it right after Draw.
struct QueuedQuad {
  std::shared_ptr<IDirect3DTexture9> Texture;
  SpriteVertex Corners[4];  // top-left, top-right, bottom-left, bottom-right
};

struct RenderStateRow {
  D3DRENDERSTATETYPE State;
  DWORD Value;
};

// What a sprite needs whatever the caller left: no lighting, fog, depth,
// culling, stencil or alpha test; solid fill, all colour channels.
constexpr RenderStateRow SpriteRenderStates[] = {
    {D3DRS_LIGHTING, FALSE},        {D3DRS_FOGENABLE, FALSE},          {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},    {D3DRS_CULLMODE, D3DCULL_NONE},    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_STENCILENABLE, FALSE},   {D3DRS_ALPHATESTENABLE, FALSE},    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xF},  {D3DRS_CLIPPING, TRUE},            {D3DRS_POINTSPRITEENABLE, FALSE},
};

// Source times alpha plus destination times (1 - alpha): 200 over 100 at half alpha gives 150.
// Applied only for D3DXSPRITE_ALPHABLEND batches.
constexpr RenderStateRow BlendRenderStates[] = {
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
};

struct StageStateRow {
  DWORD Stage;
  D3DTEXTURESTAGESTATETYPE Type;
  DWORD Value;
};

// Texture times vertex colour, for colour and alpha; nothing after stage 0.
constexpr StageStateRow SpriteStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

struct SamplerStateRow {
  D3DSAMPLERSTATETYPE Type;
  DWORD Value;
};

// Clamping stops linear filtering at a picture's border from mixing in texels of the opposite
// edge.
constexpr SamplerStateRow SpriteSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR}, {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}, {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

constexpr DWORD KnownFlags = D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;

class Sprite : public ID3DXSprite {
 public:
  explicit Sprite(std::shared_ptr<IDirect3DDevice9> device) : Device_(std::move(device)) {}

  HRESULT Begin(DWORD flags) override {
    // Refused before anything changes, so a nested Begin leaves the open batch and its flags as
    // they were.
    if (Open_ || (flags & ~KnownFlags)) return D3DERR_INVALIDCALL;
    Open_ = true;
    Flags_ = flags;
    return D3D_OK;
  }

  HRESULT Draw(const std::shared_ptr<IDirect3DTexture9>& texture, const RECT* source, const D3DXVECTOR3* centre,
               const D3DXVECTOR3* position, D3DCOLOR color) override {
    D3DSURFACE_DESC desc{};
    if (!Open_ || !texture || FAILED(texture->GetLevelDesc(0, &desc))) return D3DERR_INVALIDCALL;
    const RECT area = source ? *source : RECT{0, 0, int32_t(desc.Width), int32_t(desc.Height)};
    const D3DXVECTOR3 anchor = centre ? *centre : D3DXVECTOR3{};
    const D3DXVECTOR3 at = position ? *position : D3DXVECTOR3{};
    // A 16-wide source drawn at x = 10 spans 9.5 to 25.5, which covers pixel centres 10 to 25.
    const float left = at.x - anchor.x - 0.5f, top = at.y - anchor.y - 0.5f;
    const float right = left + float(area.right - area.left), bottom = top + float(area.bottom - area.top);
    // Texel edges become fractions of level 0: columns 64 to 128 of a 256-wide texture give 0.25
    // to 0.5.
    const float u0 = float(area.left) / desc.Width, u1 = float(area.right) / desc.Width;
    const float v0 = float(area.top) / desc.Height, v1 = float(area.bottom) / desc.Height;
    const float z = at.z;
    Queue_.push_back({texture,
                      {{left, top, z, 1, color, u0, v0},
                       {right, top, z, 1, color, u1, v0},
                       {left, bottom, z, 1, color, u0, v1},
                       {right, bottom, z, 1, color, u1, v1}}});
    return D3D_OK;
  }

  HRESULT Flush() override {
    if (!Open_) return D3DERR_INVALIDCALL;
    // A batch that queued nothing returns here and never changes device state.
    if (Queue_.empty()) return D3D_OK;
    // Applied once per batch; later flushes reuse the scope, which End releases.
    if (!States_) ApplyStates();
    // Quads of one texture keep their drawing order, but the textures themselves are ordered by
    // address, so overlapping quads with different textures may swap. Textures A, B, A take three
    // draw calls unsorted and two sorted.
    if (Flags_ & D3DXSPRITE_SORT_TEXTURE)
      std::stable_sort(Queue_.begin(), Queue_.end(),
                       [](const QueuedQuad& a, const QueuedQuad& b) { return a.Texture.get() < b.Texture.get(); });
    HRESULT result = D3D_OK;
    // One triangle list per run of quads sharing a texture.
    std::vector<SpriteVertex> vertices;
    for (size_t first = 0; first < Queue_.size();) {
      size_t end = first;
      vertices.clear();
      for (; end < Queue_.size() && Queue_[end].Texture == Queue_[first].Texture; ++end) {
        const SpriteVertex* c = Queue_[end].Corners;
        // Two triangles sharing the diagonal from top-right to bottom-left, both wound the same
        // way.
        vertices.insert(vertices.end(), {c[0], c[1], c[2], c[2], c[1], c[3]});
      }
      States_->Texture(0, Queue_[first].Texture);
      const HRESULT drawn = Device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                                     sizeof(SpriteVertex));
      // Keeps the first failure while the remaining runs are still drawn.
      if (SUCCEEDED(result)) result = drawn;
      first = end;
    }
    // Emptied after a failure as well, so a later flush does not repeat these quads.
    Queue_.clear();
    return result;
  }

  HRESULT End() override {
    // Must come before the reset, since the queued quads need the sprite's states. On a closed
    // batch Flush reports D3DERR_INVALIDCALL and the two steps below change nothing.
    const HRESULT result = Flush();
    States_.reset();  // the caller's states come back here
    Open_ = false;
    return result;
  }

 private:
  void ApplyStates() {
    States_.emplace(*Device_, (Flags_ & D3DXSPRITE_DONOTSAVESTATE) == 0);
    for (const RenderStateRow& row : SpriteRenderStates) States_->RenderState(row.State, row.Value);
    const bool blend = (Flags_ & D3DXSPRITE_ALPHABLEND) != 0;
    // Written in both cases, so a blend setting left by the caller cannot affect an opaque batch.
    States_->RenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
    if (blend)
      for (const RenderStateRow& row : BlendRenderStates) States_->RenderState(row.State, row.Value);
    for (const StageStateRow& row : SpriteStageStates) States_->StageState(row.Stage, row.Type, row.Value);
    for (const SamplerStateRow& row : SpriteSamplerStates) States_->SamplerState(0, row.Type, row.Value);
    States_->FVF(SpriteFVF);
    // With a pixel shader bound, the texture stage states set above would be ignored.
    States_->PixelShader(nullptr);
  }

  std::shared_ptr<IDirect3DDevice9> Device_;
  bool Open_ = false;  // between Begin and End
  DWORD Flags_ = 0;
  std::vector<QueuedQuad> Queue_;
  // Declared after Device_, so it is destroyed first, while the device it was built on is still
  // held.
  std::optional<DeviceStateScope> States_;
};

}  // namespace

HRESULT D3DXCreateSprite(const std::shared_ptr<IDirect3DDevice9>& device, std::shared_ptr<ID3DXSprite>& sprite) {
  sprite.reset();
  if (!device) return D3DERR_INVALIDCALL;
  sprite = std::make_shared<Sprite>(device);
  return D3D_OK;
}
