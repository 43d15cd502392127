// gl_direct3d.h: entry point of the OpenGL 3.3 core backend. The adapter it
// returns lists the display modes of SDL's display 0, reports what this
// backend really draws, and creates devices on an SDL window that was made
// with SDL_WINDOW_OPENGL.
#pragma once

#include <memory>
#include <vector>

#include "d3d9_device.h"

// Null when SDL's video subsystem cannot be initialised.
std::shared_ptr<IDirect3D9> CreateOpenGLDirect3D9();

// The order the adapter lists its modes in, the one Direct3D adapters use:
// ascending by width, then height, then refresh rate, each mode once. SDL
// lists the largest first, and a size once per 32-bit pixel format.
std::vector<D3DDISPLAYMODE> AscendingDisplayModes(std::vector<D3DDISPLAYMODE> modes);
