// gl_direct3d.h: entry point of the OpenGL 3.3 core backend. The adapter it
// returns lists the display modes of SDL's display 0, reports what this
// backend really draws, and creates devices on an SDL window that was made
// with SDL_WINDOW_OPENGL.
#pragma once

#include <memory>

#include "d3d9_device.h"

// Null when SDL's video subsystem cannot be initialised.
std::shared_ptr<IDirect3D9> CreateOpenGLDirect3D9();
