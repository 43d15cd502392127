// d3dx_shader.cpp: a small GLSL scanner: comments out, tokens in, then the
// two patterns we care about at file scope.
#include "d3dx_shader.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Scans shader source for the entry function and the float uniforms, without compiling it.
// D3DXCompileShader validates its arguments, has Tokenise split the text into words and
// punctuation tagged with brace depth, and slides two patterns over the tokens with Matches. The
// order in which uniforms are found becomes their register number: the same name list goes into
// the PixelShaderCode and into the ConstantTable, whose SetFloat turns a name back into that
// index. The tokens serve the search alone; the code handed on is the source text itself behind
// the macro lines.
struct Token {
  std::string Text;
  int Depth;  // brace depth the token sits at; 0 is file scope
};

// Identifiers, numbers and single punctuation characters; comments and
// preprocessor lines are skipped.
std::vector<Token> Tokenise(const std::string& source) {
  std::vector<Token> tokens;
  int depth = 0;
  bool lineStart = true;
  // No increment in the loop header: each branch moves i itself, and a new branch must do so too
  // or the loop never ends.
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    // A '#' counts as a directive only when nothing but whitespace or comments precedes it on its
    // line. The skip stops on the newline, not after it, so the next pass sees it and sets
    // lineStart again.
    if (source.compare(i, 2, "//") == 0 || (lineStart && c == '#')) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (source.compare(i, 2, "/*") == 0) {
      const size_t end = source.find("*/", i + 2);
      // An unterminated block comment swallows the rest of the source.
      i = end == std::string::npos ? source.size() : end + 2;
      continue;
    }
    if (c == '\n') lineStart = true;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    lineStart = false;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
        ++end;
      tokens.push_back({source.substr(i, end - i), depth});
      i = end;
      continue;
    }
    // Depth drops before a closing brace is stored and rises after an opening one, so both carry
    // the depth outside the block: "{ a }" at file scope yields 0, 1, 0.
    if (c == '}') --depth;
    tokens.push_back({std::string(1, c), depth});
    if (c == '{') ++depth;
    ++i;
  }
  return tokens;
}

// At file scope, `tokens[at...]` reads `pattern`; an empty pattern entry
// matches any identifier.
bool Matches(const std::vector<Token>& tokens, size_t at, std::initializer_list<const char*> pattern) {
  // Keeps the indexing below in range when the pattern would run past the last token.
  if (at + pattern.size() > tokens.size()) return false;
  for (const char* expected : pattern) {
    const Token& token = tokens[at++];
    if (token.Depth != 0) return false;
    const bool identifier = std::isalpha(static_cast<unsigned char>(token.Text[0])) || token.Text[0] == '_';
    if (*expected ? token.Text != expected : !identifier) return false;
  }
  return true;
}

// ps_<major>_<minor>, as D3DX names pixel-shader profiles (ps_2_0, ps_2_a, ps_3_0 ...).
bool IsPixelProfile(const char* profile) {
  // The length test comes first, so the fixed indices that follow stay inside the string.
  return std::strlen(profile) == 6 && std::strncmp(profile, "ps_", 3) == 0 &&
         std::isdigit(static_cast<unsigned char>(profile[3])) && profile[4] == '_' &&
         std::isalnum(static_cast<unsigned char>(profile[5]));
}

class ConstantTable : public ID3DXConstantTable {
 public:
  explicit ConstantTable(std::vector<std::string> names) : Names_(std::move(names)) {}

  HRESULT SetFloat(const std::shared_ptr<IDirect3DDevice9>& device, const char* name, float value) override {
    if (!device || !name) return D3DERR_INVALIDCALL;
    // The position in Names_ is the register. With names {"time", "fade"}, setting "fade" to 0.5
    // sends {0.5, 0, 0, 0} to register 1.
    for (UINT index = 0; index < Names_.size(); ++index)
      if (Names_[index] == name) {
        const float vector[4] = {value, 0, 0, 0};
        return device->SetPixelShaderConstantF(index, vector, 1);
      }
    return D3DERR_INVALIDCALL;
  }

  UINT GetConstantCount() override { return static_cast<UINT>(Names_.size()); }

 private:
  std::vector<std::string> Names_;
};

HRESULT Fail(std::string* errors, const std::string& message) {
  if (errors) *errors = message;
  return D3DXERR_INVALIDDATA;
}

}  // namespace

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entryPoint, const char* profile, DWORD, std::unique_ptr<PixelShaderCode>& code,
                          std::string* errors, std::shared_ptr<ID3DXConstantTable>& constants) {
  // Clearing the outputs before any check lets each early return below leave them empty.
  code.reset();
  constants.reset();
  if (errors) errors->clear();
  if (!source || !entryPoint || !profile) {
    if (errors) *errors = "shader source, entry point and profile are required";
    return D3DERR_INVALIDCALL;
  }
  if (include) {
    if (errors) *errors = "#include handlers are not supported";
    return D3DERR_INVALIDCALL;
  }
  if (!IsPixelProfile(profile)) return Fail(errors, std::string("unsupported profile '") + profile + "'");
  const std::string text = length ? std::string(source, strnlen(source, length)) : std::string(source);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return Fail(errors, "empty shader source");

  const std::vector<Token> tokens = Tokenise(text);
  std::vector<std::string> names;
  bool entryFound = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The third pattern entry is the wildcard, hence i + 2 for the name. The semicolon must follow
    // directly, so `uniform float fade;` takes a register and `uniform vec2 size;` takes none.
    if (Matches(tokens, i, {"uniform", "float", "", ";"})) names.push_back(tokens[i + 2].Text);
    if (Matches(tokens, i, {"vec4", entryPoint, "(", "vec2"})) entryFound = true;
  }
  if (!entryFound)
    return Fail(errors, std::string("entry point 'vec4 ") + entryPoint + "(vec2 ...)' not found");

  // Macros become #define lines in front of the text.
  std::string prologue;
  // A null Definition yields a #define with an empty body. The lines are added after scanning, so
  // macros are not expanded when uniforms and the entry point are looked up.
  for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
    prologue += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "") + "\n";

  // Copies the names; the next statement moves them away, so these two must stay in this order.
  code = std::make_unique<PixelShaderCode>(PixelShaderCode{prologue + text, entryPoint, profile, names});
  constants = std::make_shared<ConstantTable>(std::move(names));
  return D3D_OK;
}
