// device_state_scope.cpp: save, set, and restore in reverse order.
#include "device_state_scope.h"

#include <algorithm>

// Keeps only a reference, so the device must outlive the scope. With `restore` false the old
// values are still recorded, but the destructor drops them.
DeviceStateScope::DeviceStateScope(IDirect3DDevice9& device, bool restore) : Device_(device), Restore_(restore) {}

DeviceStateScope::~DeviceStateScope() {
  if (!Restore_) return;
  // Walks back from the newest entry. AlreadySaved allows one entry per state, so each is put back
  // once, however often it was changed.
  for (auto saved = Saved_.rbegin(); saved != Saved_.rend(); ++saved) {
    switch (saved->What) {
      case Kind::Render: Device_.SetRenderState(D3DRENDERSTATETYPE(saved->Type), saved->Value); break;
      case Kind::Stage:
        Device_.SetTextureStageState(saved->Slot, D3DTEXTURESTAGESTATETYPE(saved->Type), saved->Value);
        break;
      case Kind::Sampler: Device_.SetSamplerState(saved->Slot, D3DSAMPLERSTATETYPE(saved->Type), saved->Value); break;
      case Kind::FVF: Device_.SetFVF(saved->Value); break;
      case Kind::Texture: Device_.SetTexture(saved->Slot, saved->Texture); break;
      case Kind::PixelShader: Device_.SetPixelShader(saved->Shader); break;
    }
  }
}

// The key is kind, slot and type together; kinds without a slot or type pass 0 for them. Only the
// first recorded value is the caller's, so later changes are not recorded: a state going from 1 to
// 2 to 3 saves the 1 and returns to it.
bool DeviceStateScope::AlreadySaved(Kind what, DWORD slot, DWORD type) const {
  return std::any_of(Saved_.begin(), Saved_.end(), [&](const Saved& saved) {
    return saved.What == what && saved.Slot == slot && saved.Type == type;
  });
}

// The other setters follow the same pattern: read, leave if equal, save once, then set. The read
// has to come first, because after the set the device no longer holds the old value.
void DeviceStateScope::RenderState(D3DRENDERSTATETYPE state, DWORD value) {
  DWORD current = 0;
  if (SUCCEEDED(Device_.GetRenderState(state, &current)) && current == value) return;
  if (!AlreadySaved(Kind::Render, 0, state)) Saved_.push_back({Kind::Render, 0, state, current, {}, {}});
  Device_.SetRenderState(state, value);
}

void DeviceStateScope::StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  DWORD current = 0;
  if (SUCCEEDED(Device_.GetTextureStageState(stage, type, &current)) && current == value) return;
  if (!AlreadySaved(Kind::Stage, stage, type)) Saved_.push_back({Kind::Stage, stage, type, current, {}, {}});
  Device_.SetTextureStageState(stage, type, value);
}

void DeviceStateScope::SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  DWORD current = 0;
  if (SUCCEEDED(Device_.GetSamplerState(sampler, type, &current)) && current == value) return;
  if (!AlreadySaved(Kind::Sampler, sampler, type)) Saved_.push_back({Kind::Sampler, sampler, type, current, {}, {}});
  Device_.SetSamplerState(sampler, type, value);
}

void DeviceStateScope::FVF(DWORD fvf) {
  DWORD current = 0;
  if (SUCCEEDED(Device_.GetFVF(&current)) && current == fvf) return;
  if (!AlreadySaved(Kind::FVF, 0, 0)) Saved_.push_back({Kind::FVF, 0, 0, current, {}, {}});
  Device_.SetFVF(fvf);
}

// Compares pointers, not contents. The saved shared_ptr keeps the previous texture alive until it
// is bound again, even if its other owners let go of it meanwhile.
void DeviceStateScope::Texture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) {
  std::shared_ptr<IDirect3DTexture9> current;
  if (SUCCEEDED(Device_.GetTexture(stage, current)) && current == texture) return;
  if (!AlreadySaved(Kind::Texture, stage, 0)) Saved_.push_back({Kind::Texture, stage, 0, 0, current, {}});
  Device_.SetTexture(stage, texture);
}

// There is no slot or type to tell shaders apart, so one entry serves the whole scope.
void DeviceStateScope::PixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) {
  std::shared_ptr<IDirect3DPixelShader9> current;
  if (SUCCEEDED(Device_.GetPixelShader(current)) && current == shader) return;
  if (!AlreadySaved(Kind::PixelShader, 0, 0)) Saved_.push_back({Kind::PixelShader, 0, 0, 0, {}, current});
  Device_.SetPixelShader(shader);
}
