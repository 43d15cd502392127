// d3dx9.h: the whole D3DX layer in one include: math, textures, sprites,
// fonts and the shader compiler front.
#pragma once

#include "d3dx_font.h"
#include "d3dx_math.h"
#include "d3dx_shader.h"
#include "d3dx_sprite.h"
#include "d3dx_texture.h"
