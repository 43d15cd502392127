# The pixel-shader compilers: glslang reads HLSL and writes SPIR-V, the
# SPIRV-Cross C API turns that into GLSL. One target, ferrolith_shader_compilers,
# carries both; the browser build defines the same target from the libraries
# it builds itself, with the same include paths:
#   <glslang/Public/ShaderLang.h>, <glslang/Public/ResourceLimits.h>,
#   <glslang/SPIRV/GlslangToSpv.h>, <spirv_cross/spirv_cross_c.h>
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  find_package(glslang REQUIRED CONFIG)
  find_package(spirv_cross_c_shared REQUIRED CONFIG)
  add_library(ferrolith_shader_compilers INTERFACE)
  # ENABLE_HLSL opens ShaderLang.h's HLSL-only members, as glslang itself is built.
  target_compile_definitions(ferrolith_shader_compilers INTERFACE ENABLE_HLSL)
  # spirv-cross-c-shared names its include directory as .../spirv_cross; the
  # parent is the system include path, which <spirv_cross/...> needs.
  target_link_libraries(ferrolith_shader_compilers INTERFACE
    glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits spirv-cross-c-shared)
endif()
