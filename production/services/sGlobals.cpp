// sGlobals.cpp: shared textures, post-process shaders and target, the frame
// bracket, the scene state.
#include "sGlobals.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "d3d9_state.h"
#include "device_state_scope.h"
#include "qorEngine.h"
#include "qorShadowVolume.h"
#include "sArchiveItems.h"

// Holds the state the scenes share and turns a drawn scene into a finished frame. Loading pulls
// bytes through Resource into ResourceItem and makes textures and post shaders of them, so the
// reader must exist before LoadTexture or LoadShaders has any effect. During the show
// BeginSceneFrame clears depth, applies the camera and may redirect drawing into PostTarget;
// EndSceneFrame draws that target back through the shader PostEffect selects, then counts the
// frame. Both ends test PostEffect, so a change between them would leave them disagreeing about
// the capture.
std::unique_ptr<TqorResource> Resource;
TqorResourceItem ResourceItem;

std::shared_ptr<IDirect3DPixelShader9> BlurPixelShader, SmokePixelShader, SinusPixelShader;
std::shared_ptr<ID3DXConstantTable> BlurConstants, SmokeConstants, SinusConstants;
std::unique_ptr<TqorRenderTarget> PostTarget;

int32_t CurrentScene = 1;
uint32_t SceneStep = 0;
uint32_t SceneStartTime = 0;
uint32_t StepStartTime = 0;
uint8_t PostEffect = 1;
float BlurLevel = 4.0f;
float SmokeLevel = 0.9f;
float SinusLevel = 1.0f;
uint32_t FrameCounter = 0;

std::unique_ptr<TqorSprite> LetterboxSprite, FadeSprite, FlashSprite;

D3DLIGHT9 Light0{}, Light1{};
D3DXVECTOR3 LightDirection;

namespace {
// The first frames go out before anything was captured; from this frame on
// the post target holds the scene.
constexpr uint32_t FirstCapturedFrame = 3;

// The shader and table members are references to the globals above, so loading or freeing through
// a record changes BlurPixelShader and its siblings directly.
struct TPostShader {
  const TShaderItem& Source;
  std::shared_ptr<IDirect3DPixelShader9>& Shader;
  std::shared_ptr<ID3DXConstantTable>& Constants;
};

TPostShader BlurShader{BlurShaderItem, BlurPixelShader, BlurConstants};
TPostShader SmokeShader{SmokeShaderItem, SmokePixelShader, SmokeConstants};
TPostShader SinusShader{SinusShaderItem, SinusPixelShader, SinusConstants};

// Both helpers dereference Engine on each call, so the engine and its D3D wrapper must exist
// before anything that reaches the device runs.
TqorD3D& D3D() { return *Engine->D3D; }
const std::shared_ptr<IDirect3DDevice9>& Device() { return Engine->D3D->Device; }

// True when the shader was created.
bool LoadPostShader(TPostShader& Post) {
  if (!Resource || !Resource->ReadByName(Post.Source.Item, ResourceItem)) return false;
  const std::span<const uint8_t> source = ResourceItem.Bytes();
  if (source.empty()) return false;
  std::unique_ptr<PixelShaderCode> code;
  if (FAILED(D3DXCompileShader(reinterpret_cast<const char*>(source.data()), static_cast<UINT>(source.size()), nullptr,
                               nullptr, Post.Source.EntryPoint, PostShaderProfile, 0, code, nullptr, Post.Constants)))
    return false;
  // The compile has already filled Constants here. If creation fails, the table can exist without
  // a shader, so one must not be taken as proof of the other.
  return SUCCEEDED(Device()->CreatePixelShader(*code, Post.Shader));
}

void FreePostShader(TPostShader& Post) {
  Post.Shader.reset();
  Post.Constants.reset();
}

void ApplyPostShader(TPostShader& Post, float Level) {
  if (Post.Constants) Post.Constants->SetFloat(Device(), Post.Source.LevelConstant, Level);
  // A null shader returns Direct3D 9 to its fixed-function stages, so the quad is still drawn when
  // loading failed.
  Device()->SetPixelShader(Post.Shader);
}

bool PostEffectActive() { return PostProcessEnabled && PostEffect != 0; }
}  // namespace

void ResetSharedState() {
  Resource.reset();
  TqorResource::FreeItem(ResourceItem);
  FreeShaders();
  PostTarget.reset();
  // These values repeat the initialisers at the top of the file; a changed start-up value has to
  // be changed in both places.
  CurrentScene = 1;
  SceneStep = 0;
  SceneStartTime = 0;
  StepStartTime = 0;
  PostEffect = 1;
  BlurLevel = 4.0f;
  SmokeLevel = 0.9f;
  SinusLevel = 1.0f;
  FrameCounter = 0;
  LetterboxSprite.reset();
  FadeSprite.reset();
  FlashSprite.reset();
  Light0 = {};
  Light1 = {};
  LightDirection = {};
}

void LoadTexture(std::string_view Key, TTextureSlot& Texture, DWORD Sampler) {
  if (!Resource || !Resource->ReadByName(Key, ResourceItem)) return;
  ReleaseTexture(Texture);
  const std::span<const uint8_t> image = ResourceItem.Bytes();
  if (D3DXCreateTextureFromFileInMemory(Device(), image.data(), static_cast<UINT>(image.size()), Texture) == D3D_OK) {
    // Sampler state belongs to the device's stage, not to the texture, so linear filtering stays
    // on for whatever is bound to this sampler next.
    Device()->SetSamplerState(Sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device()->SetSamplerState(Sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  } else {
    Texture.reset();
    D3D().SetError("Error during load texture " + std::string(Key));
  }
}

void ReleaseTexture(TTextureSlot& Texture) { Texture.reset(); }

void EnableLight(DWORD Index, bool On) { Device()->LightEnable(Index, On ? TRUE : FALSE); }

void FillSceneLight0(float DirectionY) {
  Light0 = {};
  Light0.Type = D3DLIGHT_DIRECTIONAL;
  Light0.Diffuse = {1, 1, 1, 0};
  Light0.Ambient = {1, 1, 1, 0};
  Light0.Range = 100;
  const float angle = D3DXToRadian(100.0f);
  // The horizontal part has length 1, so DirectionY alone sets the slope: -1 gives (-0.174, -1,
  // 0.985), 45 degrees down. LightDirection keeps this raw vector, while Light0 gets the
  // normalised one, about (-0.123, -0.707, 0.696).
  LightDirection = {std::cos(angle), DirectionY, std::sin(angle)};
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &LightDirection);
  Light0.Direction = direction;
}

void SetupSceneLight(float DirectionY) {
  FillSceneLight0(DirectionY);
  Device()->SetLight(0, &Light0);
  Device()->LightEnable(0, TRUE);
  Device()->SetRenderState(D3DRS_LIGHTING, TRUE);
  Device()->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
}

void SetupSceneFog(float Start, float End) {
  Device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
  SetBlackRangeFog(Start, End);
}

void SetBlackRangeFog(float Start, float End) {
  Device()->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  Device()->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  Device()->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  // Render states take a DWORD, so the float's bit pattern is passed, not its converted value: 1.0
  // goes in as 0x3F800000.
  Device()->SetRenderState(D3DRS_FOGSTART, FloatBits(Start));
  Device()->SetRenderState(D3DRS_FOGEND, FloatBits(End));
}

void LoadShaders() {
  LoadPostShader(BlurShader);
  // The smoke blur samples its neighbours one texel apart.
  if (LoadPostShader(SmokeShader) && SmokeConstants)
    SmokeConstants->SetFloat(Device(), "fOnePixel", 1.0f / static_cast<float>(D3D().Width));
  LoadPostShader(SinusShader);
}

void FreeShaders() {
  FreePostShader(BlurShader);
  FreePostShader(SmokeShader);
  FreePostShader(SinusShader);
}

void BuildShowPrograms(const std::string& ListFile, const WarmUpPlan& Plan) {
  std::ifstream file(ListFile, std::ios::binary);
  // A file that did not open yields no characters, so a missing list ends as an empty vector and
  // the build is skipped.
  const std::vector<BYTE> list{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!list.empty()) Device()->BuildPrograms(list, Plan);
}

void ApplyBlur(float Level) { ApplyPostShader(BlurShader, Level); }
void ApplySmoke(float Level) { ApplyPostShader(SmokeShader, Level); }
void ApplySinus(float Level) { ApplyPostShader(SinusShader, Level); }

void CreatePostTarget() {
  const int32_t width = D3D().Width, height = D3D().Height;
  const int32_t bar = height / 8;
  PostTarget = std::make_unique<TqorRenderTarget>(&D3D(), width, height);
  // Only the band between the letterbox bars comes back; one row taller so
  // it meets the bottom bar without a gap.
  PostTarget->SetTextureRect(0, 0.125f, 1, 0.875f);
  // At height 600 the bar is 75: the quad starts at row 75, is 451 rows high and ends at 526, one
  // past the band's own end at 525.
  PostTarget->SetScreenRect(0, bar, width, height - 2 * bar + 1);
  // The quad's rows widened by the shaders' reach and clamped to the screen: at height 600, 75 -
  // 16 = 59 to 526 + 16 = 542.
  PostTarget->SetDrawnArea(
      {0, std::max(bar - PostReachRows, 0), width, std::min(height - bar + 1 + PostReachRows, height)});
}

void BeginPostCapture() {
  if (PostTarget) PostTarget->BeginCapture();
}
void EndPostCapture() {
  if (PostTarget) PostTarget->EndCapture();
}
void DrawPostTarget() {
  if (PostTarget) PostTarget->Draw();
}

void BeginSceneFrame() {
  const bool stencil = ShadowVolume && ShadowVolume->StencilAvailable;
  // The stencil flag is added only when a stencil buffer is there, because Direct3D 9 fails a
  // Clear that names a missing one.
  Device()->Clear(0, nullptr, stencil ? D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  D3D().ApplyCamera();
  if (PostEffectActive() && FrameCounter >= FirstCapturedFrame) BeginPostCapture();
}

void EndSceneFrame() {
  if (PostEffectActive()) {
    EndPostCapture();
    switch (PostEffect) {
      case 1: ApplyBlur(BlurLevel); break;
      case 2: ApplySmoke(SmokeLevel); break;
      case 3: ApplySinus(SinusLevel); break;
      default: break;
    }
    {
      // The quad lies at depth 0 in front of everything the scene drew, so
      // the depth test could never reject it: leaving it off spares the
      // rasteriser a depth read and write on every pixel of the band.
      DeviceStateScope depthOff(*Device(), true);
      depthOff.RenderState(D3DRS_ZENABLE, D3DZB_FALSE);
      DrawPostTarget();
    }
    // The Apply functions leave their shader bound; without this, later draws such as the overlays
    // would run through the post effect.
    Device()->SetPixelShader(nullptr);
  }
  // The post quad covers the band alone, so with an effect running the bars are drawn while the
  // counter is 0 to 3 and then left standing. Without an effect the scene draws straight to the
  // screen, and they are redrawn over it every frame.
  if (!PostEffectActive() || FrameCounter <= FirstCapturedFrame) {
    if (LetterboxSprite) {
      LetterboxSprite->SetY(0);
      LetterboxSprite->Draw();
      // The extra row matches the post quad's: a bar 75 high on a 600-row screen starts at 526,
      // where the quad ends.
      LetterboxSprite->SetY(static_cast<float>(D3D().Height - LetterboxSprite->Height + 1));
      LetterboxSprite->Draw();
    }
  }
  ++FrameCounter;
}

void DrawOverlays() {
  if (FlashSprite && FlashSprite->Alpha > 0) FlashSprite->Draw();
  if (FadeSprite && FadeSprite->Alpha > 0) FadeSprite->Draw();
}

void SetOverlayAlpha(const std::unique_ptr<TqorSprite>& Sprite, uint8_t Alpha) {
  if (Sprite) Sprite->SetAlpha(Alpha);
}

bool KeepHistoryDraws = false;

// Remembers whether this scope is the one that switched discarding off. A nested scope finds it
// off already, records false and leaves the switching back to the outer one.
THistoryDraws::THistoryDraws() : DiscardAfterwards(KeepHistoryDraws && Device()->GetDiscardDraws()) {
  if (DiscardAfterwards) Device()->SetDiscardDraws(FALSE);
}

THistoryDraws::~THistoryDraws() {
  if (DiscardAfterwards) Device()->SetDiscardDraws(TRUE);
}
