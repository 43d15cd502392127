// hlsl_to_spirv.cpp: glslang's HLSL front end in its Direct3D 9 mode
// (sampler2D with tex2D, COLOR and TEXCOORDn semantics), writing SPIR-V
// that keeps each varying's semantic beside it.
#include "hlsl_to_spirv.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// glslang keeps process-wide tables; they are built once and live until exit.
void InitialiseGlslangOnce() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

constexpr unsigned ConstantBlockBinding = 100;

constexpr const char* CrashedMessage = "the HLSL compiler crashed on this source";

constexpr auto Messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules |
                                                   EShMsgHlslLegalization);

bool CompileInThisProcess(const std::string& source, const std::string& defines, const std::string& entryPoint,
                          std::vector<uint32_t>& spirv, std::string& errors) {
  InitialiseGlslangOnce();
  glslang::TShader shader(EShLangFragment);
  const char* text = source.c_str();
  const int length = static_cast<int>(source.size());
  shader.setStringsWithLengths(&text, &length, 1);
  shader.setPreamble(defines.c_str());
  shader.setEntryPoint(entryPoint.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, EShLangFragment, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Semantics (TEXCOORD0, COLOR) travel as decorations, so the varyings
  // can be matched to what the vertex stage delivers.
  shader.setEnvTargetHlslFunctionality1();
  shader.setAutoMapLocations(true);
  // Samplers without a register take s0, s1, ... in order; the block of
  // loose constants is bound out of their way (it becomes registers anyway).
  shader.setAutoMapBindings(true);
  shader.setShiftBinding(glslang::EResUbo, ConstantBlockBinding);
  if (!shader.parse(GetDefaultResources(), 100, false, Messages)) {
    errors = shader.getInfoLog();
    return false;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(Messages) || !program.mapIO()) {
    errors = program.getInfoLog();
    return false;
  }
  spirv.clear();
  glslang::SpvOptions options;
  options.validate = false;
  glslang::GlslangToSpv(*program.getIntermediate(EShLangFragment), spirv, &options);
  if (spirv.empty()) {
    errors = "the shader produced no SPIR-V";
    return false;
  }
  return true;
}

#ifdef __EMSCRIPTEN__
// One compile's arguments and results, handed through JavaScript.
struct TrappableCompile {
  const std::string& Source;
  const std::string& Defines;
  const std::string& EntryPoint;
  std::vector<uint32_t>& Spirv;
  std::string& Errors;
  bool Compiled;
};
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ferrolith_compile_hlsl(TrappableCompile* compile) {
  compile->Compiled =
      CompileInThisProcess(compile->Source, compile->Defines, compile->EntryPoint, compile->Spirv, compile->Errors);
}

namespace {
// In the page the null dereference is a WebAssembly trap, which would stop
// the whole page; JavaScript catches it around the compile and puts the
// stack pointer back. False after a trap. What the trapped compile had
// allocated (glslang's pool, the shader and program whose destructors never
// ran) stays allocated: a leak per damaged shader, and glslang works on.
EM_JS(bool, CompileCatchingTraps, (TrappableCompile* compile), {
  const stack = stackSave();
  try {
    _ferrolith_compile_hlsl(compile);
    return true;
  } catch (e) {
    if (!(e instanceof WebAssembly.RuntimeError)) throw e;
    stackRestore(stack);
    return false;
  }
});
#else
// A child process compiles and sends back [ok byte][word count][words]
// [error length][error text]; the parent reads to the end of the pipe.
void WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, at, size);
    if (written <= 0) return;
    at += written;
    size -= static_cast<size_t>(written);
  }
}

void SendResult(int fd, bool ok, const std::vector<uint32_t>& spirv, const std::string& errors) {
  const uint8_t flag = ok ? 1 : 0;
  const uint64_t words = spirv.size(), length = errors.size();
  WriteAll(fd, &flag, sizeof flag);
  WriteAll(fd, &words, sizeof words);
  WriteAll(fd, spirv.data(), words * sizeof(uint32_t));
  WriteAll(fd, &length, sizeof length);
  WriteAll(fd, errors.data(), length);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
  return bytes;
}

bool ReceiveResult(const std::string& bytes, std::vector<uint32_t>& spirv, std::string& errors) {
  size_t at = 0;
  auto take = [&](void* out, size_t size) {
    if (bytes.size() - at < size) return false;
    if (size) std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  };
  uint8_t flag = 0;
  uint64_t words = 0, length = 0;
  if (!take(&flag, sizeof flag) || !take(&words, sizeof words) || words > bytes.size() / sizeof(uint32_t)) return false;
  spirv.resize(words);
  if (!take(spirv.data(), words * sizeof(uint32_t)) || !take(&length, sizeof length) || length > bytes.size() - at)
    return false;
  errors.assign(bytes, at, length);
  return flag == 1;
}
#endif

}  // namespace

// glslang's HLSL front end dereferences null on some malformed sources (a
// binary operator whose right side is `2--`, for one), so natively it runs
// in a child process: a damaged archive item then costs that child, and the
// show goes on without the shader. In the page, where there is no child to
// lose, the trap it becomes is caught instead.
bool CompileHlslToSpirv(const std::string& source, const std::string& defines, const std::string& entryPoint,
                        std::vector<uint32_t>& spirv, std::string& errors) {
#ifdef __EMSCRIPTEN__
  TrappableCompile compile{source, defines, entryPoint, spirv, errors, false};
  if (CompileCatchingTraps(&compile)) return compile.Compiled;
  errors = CrashedMessage;
  return false;
#else
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    errors = std::string("cannot start the HLSL compiler: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  const int forkError = errno;  // before the closes below can change it
  if (child == 0) {
    close(pipeEnds[0]);
    std::vector<uint32_t> words;
    std::string messages;
    const bool ok = CompileInThisProcess(source, defines, entryPoint, words, messages);
    SendResult(pipeEnds[1], ok, words, messages);
    _exit(0);
  }
  close(pipeEnds[1]);
  const std::string bytes = child > 0 ? ReadAll(pipeEnds[0]) : std::string();
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    errors = child < 0 ? std::string("cannot start the HLSL compiler: ") + std::strerror(forkError)
                       : CrashedMessage;
    return false;
  }
  errors.clear();
  if (ReceiveResult(bytes, spirv, errors)) return true;
  if (errors.empty()) errors = "the HLSL compiler sent back no result";
  return false;
#endif
}
