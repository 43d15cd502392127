// gl_program.cpp: GLSL compilation and linking, pixel-shader creation and
// the program cache.
#include "gl_program.h"

#include <cstdio>
#include <vector>

#include "gl_shader_source.h"

namespace {

// Compiles and links the generated GLSL and keeps one result per program key. Find builds a
// program through Link and Compile when its key is first asked for, and after that answers from
// the map or from the last lookup. A failure travels as GL name 0, with the driver's log in a
// string. A pixel shader holds its code and an id but no GL object, so its code is compiled again
// for each program that uses it. A GL context has to be current for all of this.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  return log;
}

// A compiled shader object, or 0 with the compiler's log.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  log = ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

// A linked program from the two sources, or 0 with the log.
GLuint Link(const std::string& vertexSource, const std::string& fragmentSource, std::string& log) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vertex) return 0;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fragment) {
    // The vertex shader is already built at this point and would leak; Compile has deleted the
    // failed fragment shader itself.
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only flagged for deletion and goes away with the program, so from here
  // on the program is the one name left to own.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  log = ProgramLog(program);
  glDeleteProgram(program);
  return 0;
}

// Equal code gets the same id, so a shader made again (the show loaded
// again after going back) draws with the programs built for the first
// instead of linking new ones beside them.
uint32_t CodeId(const PixelShaderCode& code) {
  // An id is a position in this list plus one, which leaves 0 free for the fixed-function stages.
  // Entries are never removed, so the third distinct code gets id 3 and keeps it as long as the
  // process runs.
  static std::vector<PixelShaderCode> known;
  for (size_t i = 0; i < known.size(); ++i)
    if (known[i] == code) return static_cast<uint32_t>(i + 1);
  known.push_back(code);
  return static_cast<uint32_t>(known.size());
}

}  // namespace

HRESULT GlPixelShader::Create(const PixelShaderCode& code, std::shared_ptr<GlPixelShader>& shader,
                              std::string& log) {
  shader.reset();
  log.clear();
  // A trial compile under a default key, to learn whether the code compiles at all. The result is
  // thrown away, since Find compiles the code again under the key of the draw.
  const GLuint compiled = Compile(GL_FRAGMENT_SHADER, PixelShaderProgramSource(code, ProgramKey{}), log);
  if (!compiled) return E_FAIL;
  glDeleteShader(compiled);
  shader.reset(new GlPixelShader(code, CodeId(code)));
  return D3D_OK;
}

GlProgramCache::~GlProgramCache() {
  // Failed entries hold name 0 and have nothing to delete. Deleting through the state cache lets
  // it drop its record of a program still in use.
  for (const auto& [key, program] : programs_)
    if (program->Name) context_->Cache().DeleteProgram(program->Name);
}

GlProgram& GlProgramCache::Find(const ProgramKey& key, const GlPixelShader* shader) {
  // The same key twice in a row skips the hashing. The pointer survives growth of the map because
  // it points at the GlProgram the unique_ptr owns, not at a slot of the map.
  if (last_ && key == lastKey_) return *last_;
  auto found = programs_.find(key);
  if (found == programs_.end()) {
    auto program = std::make_unique<GlProgram>();
    std::string log;
    const std::string fragment = shader ? PixelShaderProgramSource(shader->Code(), key) : FragmentProgramSource(key);
    program->Name = Link(VertexProgramSource(key), fragment, log);
    if (program->Name) {
      program->Locations.Locate(program->Name, shader ? shader->Code().ConstantRegisters : 0);
      // glUniform1i writes to the program in use, so this one has to be made current first. The
      // value stays with the program, so the sampler's unit is set once, here.
      context_->Cache().UseProgram(program->Name);
      glUniform1i(program->Locations.Sampler, static_cast<GLint>(DrawTextureUnit));
    } else {
      std::fprintf(stderr, "ferrolith: a GL program failed to build and will not draw:\n%s\n", log.c_str());
    }
    found = programs_.emplace(key, std::move(program)).first;
  }
  lastKey_ = key;
  last_ = found->second.get();
  return *last_;
}
