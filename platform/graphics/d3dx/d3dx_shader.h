// d3dx_shader.h: the D3DX-shaped front of pixel-shader compilation. It
// checks the profile, finds the entry function `vec4 ENTRY(vec2 ...)` in the
// GLSL source and gives each `uniform float NAME;` a constant register in
// declaration order. The device's CreatePixelShader compiles the result; a
// syntax error in the GLSL itself surfaces there.
#pragma once

#include <memory>
#include <string>

#include "d3d9_device.h"

struct D3DXMACRO {
  const char* Name;  // a list ends with a null Name
  const char* Definition;
};

// #include handlers: the signature keeps their place; sources with includes
// are not supported, so only null may be passed.
class ID3DXInclude;

class ID3DXConstantTable {
 public:
  virtual ~ID3DXConstantTable() = default;
  // device->SetPixelShaderConstantF(register of `name`, {value, 0, 0, 0}, 1);
  // D3DERR_INVALIDCALL for a name the shader does not declare.
  virtual HRESULT SetFloat(const std::shared_ptr<IDirect3DDevice9>& device, const char* name, float value) = 0;
  virtual UINT GetConstantCount() = 0;
};

// `length` 0 means up to the terminating zero. On failure every out-argument
// is empty, the result is D3DXERR_INVALIDDATA (or D3DERR_INVALIDCALL for
// bad arguments) and `errors`, when given, says what is wrong.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entryPoint, const char* profile, DWORD flags,
                          std::unique_ptr<PixelShaderCode>& code, std::string* errors,
                          std::shared_ptr<ID3DXConstantTable>& constants);
