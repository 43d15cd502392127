# The pixel-shader compilers in the page: glslang (its HLSL front end, the
# SPIR-V generator, the default resource limits) and SPIRV-Cross's C API with
# its GLSL back end and reflection, as scripts/web-deps built them. The same
# target and include paths as the desktop's.
ferrolith_web_library(ferrolith_web_shader_libraries
  glslang-default-resource-limits SPIRV HLSL glslang MachineIndependent OSDependent GenericCodeGen OGLCompiler
  spirv-cross-c spirv-cross-reflect spirv-cross-glsl spirv-cross-core)
add_library(ferrolith_shader_compilers INTERFACE)
# ENABLE_HLSL opens ShaderLang.h's HLSL-only members, as glslang itself is built.
target_compile_definitions(ferrolith_shader_compilers INTERFACE ENABLE_HLSL)
target_link_libraries(ferrolith_shader_compilers INTERFACE ferrolith_web_shader_libraries)
