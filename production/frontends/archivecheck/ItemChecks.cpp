// ItemChecks.cpp: textures through D3DXCreateTextureFromFileInMemory with
// all its defaults, shaders through D3DXCompileShader and the device, meshes
// through the mesh loader, all as the show's loaders call them.
#include "ItemChecks.h"

#include <cstddef>

#include "d3dx_shader.h"
#include "d3dx_texture.h"
#include "qorMesh.h"
#include "recording_direct3d.h"

namespace {

// Judges one archive item by really making it from its bytes, and answers with a TItemVerdict
// whose text says what came out or which step failed. Textures and shaders are made on the one
// device that CheckDevice holds; meshes are loaded without a device. The checks keep nothing
// between calls, so items can be checked in any order.
struct TFormatName {
  D3DFORMAT Format;
  const char* Name;
};
constexpr TFormatName FormatNames[] = {
    {D3DFMT_A8R8G8B8, "A8R8G8B8"}, {D3DFMT_X8R8G8B8, "X8R8G8B8"}, {D3DFMT_R5G6B5, "R5G6B5"},
    {D3DFMT_X1R5G5B5, "X1R5G5B5"}, {D3DFMT_A1R5G5B5, "A1R5G5B5"}, {D3DFMT_A4R4G4B4, "A4R4G4B4"},
    {D3DFMT_L8, "L8"},
};

std::string FormatName(D3DFORMAT format) {
  for (const TFormatName& row : FormatNames)
    if (row.Format == format) return row.Name;
  // A format outside the table is still reported, by its number.
  return "format " + std::to_string(format);
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string FirstLine(const std::string& text) {
  // Without a newline find gives npos and substr takes the whole text; a text that starts with a
  // newline gives an empty line, hence the fallback.
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "no message" : line;
}

}  // namespace

const std::shared_ptr<IDirect3DDevice9>& CheckDevice() {
  // Made on the first call and kept until the program ends; a null result is kept too, and not
  // tried again.
  static const std::shared_ptr<IDirect3DDevice9> device = CreateUnloggedRecordingDevice(800, 600);
  return device;
}

TItemVerdict CheckTexture(std::span<const uint8_t> Bytes) {
  std::shared_ptr<IDirect3DTexture9> texture;
  const HRESULT result =
      D3DXCreateTextureFromFileInMemory(CheckDevice(), Bytes.data(), static_cast<UINT>(Bytes.size()), texture);
  // Tested before the general failure, which would otherwise swallow it and blame the device for
  // bytes that are no picture.
  if (result == D3DXERR_INVALIDDATA) return {false, "not a picture the texture loader reads"};
  if (FAILED(result) || !texture) return {false, "a picture, but the texture cannot be made"};
  D3DSURFACE_DESC desc{};
  // Level 0 is the full-size one, so the text shows the texture's own size and not that of a
  // smaller mip.
  texture->GetLevelDesc(0, &desc);
  return {true, std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + " " + FormatName(desc.Format) +
                    ", " + Count(texture->GetLevelCount(), "level", "levels")};
}

TItemVerdict CheckShader(const TShaderItem& Shader, std::span<const uint8_t> Source) {
  if (Source.empty()) return {false, "the source text is empty"};
  std::unique_ptr<PixelShaderCode> code;
  std::string errors;
  std::shared_ptr<ID3DXConstantTable> constants;
  if (FAILED(D3DXCompileShader(reinterpret_cast<const char*>(Source.data()), static_cast<UINT>(Source.size()),
                               nullptr, nullptr, Shader.EntryPoint, PostShaderProfile, 0, code, &errors, constants)))
    return {false, std::string(Shader.EntryPoint) + " does not compile: " + FirstLine(errors)};
  std::shared_ptr<IDirect3DPixelShader9> created;
  // The code is dereferenced only after the compile succeeded.
  if (FAILED(CheckDevice()->CreatePixelShader(*code, created))) return {false, "compiled, but the device refuses it"};
  const std::string compiled = std::string(Shader.EntryPoint) + " compiled for " + PostShaderProfile + ", " +
                               Count(constants->GetConstantCount(), "constant", "constants");
  // Setting the constant serves as the test that the compiled shader has it; a shader that
  // compiles but fails here is still a failure.
  if (FAILED(constants->SetFloat(CheckDevice(), Shader.LevelConstant, 0.0f)))
    return {false, compiled + ", none of them " + Shader.LevelConstant};
  return {true, compiled};
}

TItemVerdict CheckMesh(std::span<const uint8_t> Bytes) {
  TqorV3D mesh(nullptr);
  // as_bytes only views the same memory as std::byte, so no copy is made here.
  if (!mesh.LoadFromData(std::as_bytes(Bytes), false, 1, 1, 1)) return {false, mesh.ErrorText};
  return {true, Count(size_t(mesh.VertexCount), "vertex", "vertices") + ", " +
                    Count(size_t(mesh.FaceCount), "face", "faces")};
}
