// gl_direct3d.h: entry point of the OpenGL 3.3 core (or WebGL 2) backend.
// The adapter it returns lists the platform's display modes (SDL's display
// 0, or the screen and common sizes in a page), reports what this backend
// really draws, and creates devices on a window the platform made for GL.
#pragma once

#include <memory>
#include <vector>

#include "d3d9_device.h"

// Null when the platform's video cannot be brought up.
std::shared_ptr<IDirect3D9> CreateOpenGLDirect3D9();

// The order the adapter lists its modes in, the one Direct3D adapters use:
// ascending by width, then height, then refresh rate, each mode once. SDL
// lists the largest first, and a size once per 32-bit pixel format.
std::vector<D3DDISPLAYMODE> AscendingDisplayModes(std::vector<D3DDISPLAYMODE> modes);
