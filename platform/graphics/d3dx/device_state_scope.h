// device_state_scope.h: sets device states for a helper's drawing and puts
// the caller's values back when it ends. Only states that really change are
// set and restored, so a caller whose states already match sees no calls.
#pragma once

#include <memory>
#include <vector>

#include "d3d9_device.h"

class DeviceStateScope {
 public:
  // With `restore` false the new values stay (D3DX's "do not save state").
  DeviceStateScope(IDirect3DDevice9& device, bool restore);
  ~DeviceStateScope();
  DeviceStateScope(const DeviceStateScope&) = delete;
  DeviceStateScope& operator=(const DeviceStateScope&) = delete;

  void RenderState(D3DRENDERSTATETYPE state, DWORD value);
  void StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  void SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  void FVF(DWORD fvf);
  void Texture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture);
  void PixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader);

 private:
  enum class Kind { Render, Stage, Sampler, FVF, Texture, PixelShader };
  struct Saved {
    Kind What;
    DWORD Slot;  // stage or sampler
    DWORD Type;  // state type
    DWORD Value;
    std::shared_ptr<IDirect3DTexture9> Texture;
    std::shared_ptr<IDirect3DPixelShader9> Shader;
  };
  bool AlreadySaved(Kind what, DWORD slot, DWORD type) const;

  IDirect3DDevice9& Device_;
  bool Restore_;
  std::vector<Saved> Saved_;
};
