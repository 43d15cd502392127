// gl_program.h: pixel shaders and the cache of linked programs, one per
// program key (a key names its pixel shader, if any). Building a program
// that fails to compile or link is logged once and remembered as failed, so
// a broken shader costs one message, not one per frame.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "gl_api.h"

#include "d3d9_device.h"
#include "gl_context.h"
#include "gl_program_key.h"
#include "gl_uniforms.h"

class GlPixelShader final : public IDirect3DPixelShader9 {
 public:
  // Compiles the code once as the contract puts it together; on failure
  // returns E_FAIL and leaves the compiler's log in `log`.
  static HRESULT Create(const PixelShaderCode& code, std::shared_ptr<GlPixelShader>& shader, std::string& log);

  const PixelShaderCode& Code() const { return code_; }
  // The same for every shader made from equal code; program keys name it.
  uint32_t Id() const { return id_; }

 private:
  GlPixelShader(PixelShaderCode code, uint32_t id) : code_(std::move(code)), id_(id) {}

  PixelShaderCode code_;
  uint32_t id_;
};

struct GlProgram {
  GLuint Name = 0;  // 0 when building failed
  UniformLocations Locations;
  UniformVersions Uploaded{};
};

class GlProgramCache {
 public:
  explicit GlProgramCache(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
  ~GlProgramCache();
  GlProgramCache(const GlProgramCache&) = delete;
  GlProgramCache& operator=(const GlProgramCache&) = delete;

  // The program for the key, built on first use (which leaves it in use).
  // `shader` is the pixel shader the key names (null for the fixed-function
  // stages).
  GlProgram& Find(const ProgramKey& key, const GlPixelShader* shader);
  // Programs built so far, failed ones included.
  UINT BuiltCount() const { return static_cast<UINT>(programs_.size()); }

 private:
  std::shared_ptr<GlContext> context_;
  std::unordered_map<ProgramKey, std::unique_ptr<GlProgram>, ProgramKeyHash> programs_;
  ProgramKey lastKey_;
  GlProgram* last_ = nullptr;
};
