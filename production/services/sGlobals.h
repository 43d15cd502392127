// sGlobals: what every scene shares. The archive reader and its one item
// record (alive while loading), the three post-process shaders, the
// post-process render target, the frame bracket every scene render uses,
// the scene-state variables of the timeline, the overlay sprites and the
// two lights.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "d3d9_device.h"
#include "d3dx9.h"
#include "qorD3D.h"
#include "qorMesh.h"
#include "qorResource.h"
#include "qorSprite.h"
#include "sSetup.h"

using TTextureSlot = std::shared_ptr<IDirect3DTexture9>;

// The archive reader exists only during loading; every loader reads its
// bytes through ResourceItem and uses them before the next lookup.
extern std::unique_ptr<TqorResource> Resource;
extern TqorResourceItem ResourceItem;

extern std::shared_ptr<IDirect3DPixelShader9> BlurPixelShader, SmokePixelShader, SinusPixelShader;
extern std::shared_ptr<ID3DXConstantTable> BlurConstants, SmokeConstants, SinusConstants;
extern std::unique_ptr<TqorRenderTarget> PostTarget;

// Scene state (PostProcessEnabled comes from sSetup).
extern int32_t CurrentScene;     // scene whose update has initialised most recently
extern uint32_t SceneStep;       // 0: the installed update has not initialised yet
extern uint32_t SceneStartTime;  // engine time the current scene's timeline begins at
extern uint32_t StepStartTime;
extern uint8_t PostEffect;  // 0 none, 1 blur, 2 smoke blur, 3 sine distortion
extern float BlurLevel, SmokeLevel, SinusLevel;
extern uint32_t FrameCounter;  // EndSceneFrame calls since start-up

// Full-screen overlays, made by the board scenes' load procedure.
extern std::unique_ptr<TqorSprite> LetterboxSprite, FadeSprite, FlashSprite;

extern D3DLIGHT9 Light0, Light1;
extern D3DXVECTOR3 LightDirection;

// Puts every variable above back to its start-up value and drops what they
// hold, as before loading (RewindShow, fixtures).
void ResetSharedState();

// Fills Texture from the archive item Key. A missing item leaves the slot
// as it is; an image that does not decode empties it and records the
// failure on the device wrapper. Either is reported (sLoadReport).
void LoadTexture(std::string_view Key, TTextureSlot& Texture, DWORD Sampler);
void ReleaseTexture(TTextureSlot& Texture);
// Fills Mesh from the packed mesh of archive item Item, scaled evenly; the
// mesh stays empty, and the reason is reported, when the item is missing or
// refused. True when it loaded.
bool LoadArchiveMesh(TqorV3D& Mesh, std::string_view Item, float Scale);
void EnableLight(DWORD Index, bool On);
// The white directional light every scene sets up in Light0, with only the
// steepness of its direction (cos 100 deg, DirectionY, sin 100 deg) its own;
// lighting on, full global ambient.
void SetupSceneLight(float DirectionY);
// Black linear range fog from Start to End units, fog switched on.
void SetupSceneFog(float Start, float End);
// The two halves for scenes that switch the light and the fog themselves:
// Light0 filled (not set on the device, not enabled), LightDirection kept as
// given; the fog's colour, mode and range with FOGENABLE left alone.
void FillSceneLight0(float DirectionY);
void SetBlackRangeFog(float Start, float End);

// Blur, smoke blur, sine distortion; a missing or broken source leaves that
// shader empty, so its effect draws the captured frame unshaded.
void LoadShaders();
void FreeShaders();
void ApplyBlur(float Level);
void ApplySmoke(float Level);
void ApplySinus(float Level);

// How loading draws a program list's setups where nobody sees, so the
// driver compiles what the show's first draw of each would otherwise
// compile. Alone it takes one after another in the order the show meets
// them; given TakeSetup (the next setup that neither this process nor a
// helper of its own has taken yet, from a counter the two share) it takes
// whichever that hands it, so the two compile different code into the
// driver's disk cache. It stops once loading's share of time is spent or,
// with EverySetup (a process that does nothing else), once no setup is
// left.
struct TWarmUpPlan {
  bool EverySetup = false;
  std::function<uint32_t()> TakeSetup;
};

// Builds every program a program list (made by the build from the show
// itself) names, so no frame of the show waits for a compiler, and draws
// its setups as `Plan` says. A missing list leaves the programs to be
// built when first drawn, and so does a damaged one, which is reported.
void BuildShowPrograms(const std::string& ListFile, const TWarmUpPlan& Plan);

// The rows past a pixel the blur reads at `Level`: its taps lie level + 0.5
// rows away, and bilinear filtering reaches one row further.
constexpr float BlurReachRows(float Level) { return Level + 1.5f; }
// How far past the band the post shaders may read: far enough for a blur of
// level 14 (the show's strongest is about 8); the smoke blur reads 3 rows
// past, the sine distortion only along its row.
inline constexpr int32_t PostReachRows = 16;

// A back-buffer-sized target whose quad covers the band between the bars.
// Drawing into it is cut to the band and PostReachRows rows around it, all
// the post shaders can read of it.
void CreatePostTarget();
void BeginPostCapture();
void EndPostCapture();
void DrawPostTarget();

// Opens a scene's frame: depth clear, camera, capture when a post effect runs.
void BeginSceneFrame();
// Closes it: the post effect's pass, the letterbox bars, the frame count.
void EndSceneFrame();
// Flash, then fade, each only while it is visible at all.
void DrawOverlays();
// SetAlpha on an overlay that may not exist (loading never reached it).
void SetOverlayAlpha(const std::unique_ptr<TqorSprite>& Sprite, uint8_t Alpha);

// A fast-forward plays frames unseen. A picture carried from frame to frame
// (the ring's feedback) needs its own draws made all the same when the
// fast-forward leads into its scene: the draws inside a THistoryDraws scope
// are history, which a frame played for its history alone makes.
class THistoryDraws {
 public:
  THistoryDraws();
  ~THistoryDraws();
  THistoryDraws(const THistoryDraws&) = delete;
  THistoryDraws& operator=(const THistoryDraws&) = delete;
};
