// qorParticle.cpp: the fountain's simulation (node lists, ballistic flight,
// fading, splashes) and its batched trail drawing.
#include "qorParticle.h"

#include <cmath>
#include <new>
#include <string>

#include "qorD3D.h"
#include "qorGlobals.h"

// Nodes store their birth reading of this clock and take their age as the difference, so setting
// it back while particles live would give them negative ages.
float ParticleClock = 0.0f;

namespace {

constexpr float Pi = D3DX_PI;

// One step of the trail table: squared speeds below the limit get this many points.
struct TrailRow {
  float SpeedSquaredBelow;
  int32_t Points;
};

// Limits are squares of the speeds 1, 2, 3, 3.5, 4 and 4.5, which spares a square root per
// particle. They must ascend, since the first row that fits wins.
constexpr TrailRow TrailRows[] = {{1, 2}, {4, 3}, {9, 4}, {12.25f, 5}, {16, 6}, {20.25f, 7}};
constexpr int32_t LongestTrail = 8;

// How far back along the velocity a trail reaches, in clock units.
constexpr float TrailTime = 0.04f;

constexpr float SparkFadeRate = 2.25f;
constexpr int SparksPerSplash = 4;

float Random() { return static_cast<float>(RandomFloat()); }

// A direction in the cone of half-angle pi/4 around +y: horizontal part
// scaled by `spread`, vertical by a further random factor and `lift`.
D3DXVECTOR3 ConeVelocity(float spread, float lift) {
  const float a = Random() * 2 * Pi;
  const float b = Random() * Pi / 4;
  const float sb = std::sin(b);
  const float x = std::cos(a) * sb * spread;
  const float y = std::cos(b) * Random() * lift;
  return {x, y, std::sin(a) * sb * spread};
}

// Fade 1 gives Color and 0 gives FadeColor; at 0.25 the result is a quarter Color and three
// quarters FadeColor.
D3DXCOLOR FadedColor(const TqorParticleNode& node) {
  D3DXCOLOR color;
  D3DXColorLerp(&color, &node.FadeColor, &node.Color, node.Fade);
  return color;
}

// Reads Next before the delete, as the node is gone afterwards. A null list is fine.
void DeleteList(TqorParticleNode* node) {
  while (node) {
    TqorParticleNode* next = node->Next;
    delete node;
    node = next;
  }
}

}  // namespace

// The comparison is strict: a squared speed of 10 stops at the 12.25 row and gives 5 points,
// exactly 1 gives 3, and 20.25 or more gives LongestTrail.
int32_t TrailPointCount(float speedSquared) {
  for (const TrailRow& row : TrailRows)
    if (speedSquared < row.SpeedSquaredBelow) return row.Points;
  return LongestTrail;
}

// BufferOffset starts at bufferSize so that the first OpenBatch wraps to 0 and discards. Both
// failures leave VertexBuffer null, which is what Render and DrawParticles test.
TqorParticle::TqorParticle(TqorD3D* d3d, uint32_t flushSize, uint32_t bufferSize, uint32_t maxParticles)
    : D3D(d3d), BufferOffset(bufferSize), FlushSize(flushSize), BufferSize(bufferSize), MaxParticles(maxParticles) {
  if (flushSize < 1 || flushSize > bufferSize) {
    SetError("Particle batches of " + std::to_string(flushSize) + " in a buffer of " + std::to_string(bufferSize) +
             " vertices.");
    return;
  }
  IDirect3DDevice9* device = D3D ? D3D->Device.get() : nullptr;
  if (!device || FAILED(device->CreateVertexBuffer(bufferSize * sizeof(ColoredPointVertex),
                                                   D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS | D3DUSAGE_DYNAMIC,
                                                   ColoredPointFVF, D3DPOOL_DEFAULT, VertexBuffer))) {
    VertexBuffer.reset();
    SetError("Particle buffer could not be created.");
  }
}

TqorParticle::~TqorParticle() {
  DeleteList(Particles);
  DeleteList(FreeParticles);
}

// The head is taken off the free list before the reset, because the reset clears Next. The reset
// keeps the previous life's state out of the new one; the caller links the node and fills it in.
TqorParticleNode* TqorParticle::TakeNode() {
  TqorParticleNode* node = FreeParticles;
  if (node) {
    FreeParticles = node->Next;
    *node = TqorParticleNode{};
    return node;
  }
  return new (std::nothrow) TqorParticleNode{};
}

// Links the sparks between `dead` and its successor, so that once Update unlinks `dead`, its walk
// goes on to the first spark. Sparks are left out of ParticleCount and so do not use up
// MaxParticles.
HRESULT TqorParticle::Splash(TqorParticleNode& dead) {
  TqorParticleNode* after = &dead;
  for (int i = 0; i < SparksPerSplash; ++i) {
    TqorParticleNode* spark = TakeNode();
    if (!spark) return E_OUTOFMEMORY;
    spark->Next = after->Next;
    after->Next = spark;
    after = spark;
    spark->IsSpark = true;
    spark->Kind = 0;
    spark->Pos0 = {dead.Pos.x, EmitterOffset.y, dead.Pos.z};
    // Sparks keep a quarter of the drop's sideways speed.
    spark->Vel0 = ConeVelocity(1.0f, 1.5f) + D3DXVECTOR3(0.25f * dead.Vel.x, 0, 0.25f * dead.Vel.z);
    spark->Pos = spark->Pos0;
    spark->Vel = spark->Vel0;
    spark->Color = FadedColor(dead);
    // Black adds nothing under ONE/ONE blending, so a spark vanishes smoothly as it fades.
    spark->FadeColor = {0, 0, 0, 1};
    spark->Fade = 1.0f;
    spark->BirthTime = ParticleClock;
  }
  return S_OK;
}

// Moves and removes the live nodes first and emits afterwards, so new particles stay at their
// birth point until the next call. Removed nodes go to FreeParticles for TakeNode to hand out
// again.
HRESULT TqorParticle::Update(float elapsed, uint32_t emitCount, const D3DXCOLOR& emitColor,
                             const D3DXCOLOR& fadeColor, float emitSpeed, const D3DXVECTOR3& position) {
  ParticleClock += elapsed;

  // `link` is the pointer that leads to the current node, either the list head or the previous
  // Next, so unlinking needs no special case for the first node.
  TqorParticleNode** link = &Particles;
  while (TqorParticleNode* node = *link) {
    const float t = ParticleClock - node->BirthTime;
    const float g = node->IsSpark ? Gravity / 2 : Gravity;
    // Fade falls by this call's elapsed value: at the default rate a drop takes 4 clock units from
    // 1 to 0, a spark about 0.44.
    node->Fade -= (node->IsSpark ? SparkFadeRate : FadeRate) * elapsed;
    if (node->Fade < 0) node->Fade = 0;
    // Positions come from the birth state, so frame-time jitter never
    // accumulates into the path.
    node->Pos = node->Pos0 + node->Vel0 * t;
    node->Pos.y += 0.5f * g * t * t;
    node->Vel.y = node->Vel0.y + g * t;
    bool dead;
    if (node->Kind == 0) {
      // Strictly below: a fresh spark starts exactly at ground height and is visited in this same
      // walk at age 0, so an equality test would remove it at once.
      dead = node->Pos.y < EmitterOffset.y;
    } else {
      // The mirrored path runs upside down, so the ground test flips too: with the ground at 0, a
      // computed y of -0.1 becomes 0.1 and ends the particle.
      node->Pos = node->Pos * -1.0f;
      dead = node->Pos.y > EmitterOffset.y;
    }
    // A faded drop flies on until it lands; a spark ends at whichever comes first.
    if (node->IsSpark && node->Fade <= 0) dead = true;
    if (!dead) {
      link = &node->Next;
      continue;
    }
    // Sparks never splash again, which keeps a burst from feeding itself.
    if (!node->IsSpark && Bounce) {
      const HRESULT hr = Splash(*node);
      if (FAILED(hr)) return hr;
    }
    *link = node->Next;
    node->Next = FreeParticles;
    FreeParticles = node;
    if (!node->IsSpark) --ParticleCount;
  }

  if (!Emitting) return S_OK;
  // The sum is 64 bits wide so that a huge emitCount cannot wrap. With 95 live, emitCount 10 and
  // MaxParticles 100, the loop stops after 5.
  const uint64_t limit = uint64_t{ParticleCount} + emitCount;
  while (ParticleCount < MaxParticles && ParticleCount < limit) {
    TqorParticleNode* node = TakeNode();
    if (!node) return E_OUTOFMEMORY;
    node->Next = Particles;
    Particles = node;
    ++ParticleCount;
    node->IsSpark = false;
    node->Kind = RandomBounce && RandomInt(2) == 1 ? 1 : 0;
    node->Pos0 = position + EmitterOffset;
    node->Vel0 = ConeVelocity(SpreadSpeed, emitSpeed);
    node->Pos = node->Pos0;
    node->Vel = node->Vel0;
    node->Color = emitColor;
    node->FadeColor = fadeColor;
    node->Fade = 1.0f;
    node->BirthTime = ParticleClock;
  }
  return S_OK;
}

// With FlushSize 300 and BufferSize 1000 the batches start at 0, 300 and 600; at 900 only 100
// vertices remain, so the next one starts at 0 again. NOOVERWRITE promises the device that earlier
// batches stay untouched, which holds because offsets only grow between discards.
HRESULT TqorParticle::OpenBatch(ColoredPointVertex*& batch) {
  // Append behind the batches the device may still be drawing from; when
  // the ring is full, start over on a discarded buffer.
  BufferOffset += FlushSize;
  if (BufferOffset >= BufferSize || BufferSize - BufferOffset < FlushSize) BufferOffset = 0;
  const DWORD flags = BufferOffset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
  void* data = nullptr;
  const HRESULT hr = VertexBuffer->Lock(BufferOffset * sizeof(ColoredPointVertex),
                                        FlushSize * sizeof(ColoredPointVertex), &data, flags);
  if (SUCCEEDED(hr) && !data) return E_FAIL;
  batch = static_cast<ColoredPointVertex*>(data);
  return hr;
}

// One batch is always open while the list is walked. A full batch is unlocked, drawn from its own
// BufferOffset and replaced by the next.
HRESULT TqorParticle::DrawParticles(IDirect3DDevice9& device) {
  if (!VertexBuffer) return D3DERR_INVALIDCALL;
  SetPointSpriteStates(device, PointSize);
  device.SetStreamSource(0, VertexBuffer, 0, sizeof(ColoredPointVertex));
  device.SetFVF(ColoredPointFVF);

  ColoredPointVertex* batch = nullptr;
  HRESULT hr = OpenBatch(batch);
  if (FAILED(hr)) return hr;
  uint32_t n = 0;
  for (const TqorParticleNode* node = Particles; node; node = node->Next) {
    const float speedSquared = D3DXVec3Dot(&node->Vel, &node->Vel);
    const int32_t points = TrailPointCount(speedSquared);
    // The trail runs back along the velocity, the same length of time
    // whatever the speed; faster particles get more points to fill it.
    const D3DXVECTOR3 step = node->Vel * (-TrailTime / points);
    const D3DCOLOR color = FadedColor(*node).ToARGB();
    for (int32_t k = 0; k < points; ++k) {
      batch[n++] = {node->Pos + step * static_cast<float>(k), color};
      if (n < FlushSize) continue;
      VertexBuffer->Unlock();
      hr = device.DrawPrimitive(D3DPT_POINTLIST, BufferOffset, n);
      if (FAILED(hr)) return hr;
      hr = OpenBatch(batch);
      if (FAILED(hr)) return hr;
      n = 0;
    }
  }
  VertexBuffer->Unlock();
  // Nothing is left to draw when the list is empty or the last batch was filled exactly.
  if (n > 0) {
    hr = device.DrawPrimitive(D3DPT_POINTLIST, BufferOffset, n);
    if (FAILED(hr)) return hr;
  }
  ClearPointSpriteStates(device);
  return hr;
}

// Z-writes are off so that sprites do not hide one another, and with both factors ONE the colours
// add up, so the list needs no sorting.
void TqorParticle::Render() {
  if (!VertexBuffer) return;
  IDirect3DDevice9& device = *D3D->Device;
  device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device.SetTexture(0, Texture);
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, EmitterOffset.x, EmitterOffset.y, EmitterOffset.z);
  device.SetTransform(D3DTS_WORLD, &world);
  DrawParticles(device);
  device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
