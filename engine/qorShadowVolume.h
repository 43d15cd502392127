// qorShadowVolume: the engine's one shadow object. It draws nothing; it
// carries whether the depth buffer has a stencil part, so each frame's depth
// clear also resets the stencil when there is one.
#pragma once

#include <memory>

#include "qorClasses.h"

class TqorD3D;

class TShadowVolume : public TqorObject {
 public:
  explicit TShadowVolume(TqorD3D* d3d) : D3D(d3d) {}
  ~TShadowVolume() override = default;

  TqorD3D* D3D;
  bool StencilAvailable = false;  // copied from the device wrapper by the engine
};

// Created with the engine's device, freed before it; empty when the device
// could not be created.
extern std::unique_ptr<TShadowVolume> ShadowVolume;
