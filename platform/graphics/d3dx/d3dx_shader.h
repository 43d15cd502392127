// d3dx_shader.h: the D3DX-shaped front of pixel-shader compilation. HLSL
// in the Direct3D 9 dialect goes through glslang to SPIR-V and through
// SPIRV-Cross to the GLSL texts the device's CreatePixelShader takes; the
// constant table is read off the compiled shader. All of it happens here,
// while loading: drawing only links what this made.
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

// A constant's handle is its name as the table keeps it, so a name and a
// handle may be passed alike.
using D3DXHANDLE = const char*;

enum D3DXREGISTER_SET { D3DXRS_BOOL, D3DXRS_INT4, D3DXRS_FLOAT4, D3DXRS_SAMPLER };

struct D3DXCONSTANT_DESC {
  const char* Name;
  D3DXREGISTER_SET RegisterSet;
  UINT RegisterIndex;
  UINT RegisterCount;
};

class ID3DXConstantTable {
 public:
  virtual ~ID3DXConstantTable() = default;
  // device->SetPixelShaderConstantF(register of `name`, {value, 0, 0, 0}, 1);
  // D3DERR_INVALIDCALL for a name the shader does not declare or a sampler.
  virtual HRESULT SetFloat(const std::shared_ptr<IDirect3DDevice9>& device, D3DXHANDLE name, float value) = 0;
  // The float constants in declaration order, then the sampler.
  virtual UINT GetConstantCount() = 0;
  // The `index`th constant of the shader (a null parent; constants have no
  // members here), or null past the last.
  virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
  // One description per constant: `*count` is 1 after the call.
  virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
};

// `length` 0 means up to the terminating zero. On failure every out-argument
// is empty, the result is D3DXERR_INVALIDDATA (or D3DERR_INVALIDCALL for
// bad arguments) and `errors`, when given, holds the compiler's messages.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entryPoint, const char* profile, DWORD flags,
                          std::unique_ptr<PixelShaderCode>& code, std::string* errors,
                          std::shared_ptr<ID3DXConstantTable>& constants);
