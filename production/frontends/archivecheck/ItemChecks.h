// ItemChecks: each kind of item the show reads, made as the show makes it,
// on a device that records instead of drawing. Each answers with one line
// of text: what the item became, or why it failed.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "d3d9_device.h"
#include "sArchiveItems.h"

struct TItemVerdict {
  bool Good = false;
  std::string Text;
};

// A recording device for the checks, made once.
const std::shared_ptr<IDirect3DDevice9>& CheckDevice();

TItemVerdict CheckTexture(std::span<const uint8_t> Bytes);
TItemVerdict CheckShader(const TShaderItem& Shader, std::span<const uint8_t> Source);
TItemVerdict CheckMesh(std::span<const uint8_t> Bytes);
