# The D3DX layer on the recording backend.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
ferrolith_test(test_d3dx_texture SOURCES test_d3dx_texture.cpp image_fixtures.cpp
               LIBS ferrolith_d3dx ferrolith_graphics_recording PNG::PNG JPEG::JPEG)
ferrolith_test(test_d3dx_sprite SOURCES test_d3dx_sprite.cpp LIBS ferrolith_d3dx ferrolith_graphics_recording)
ferrolith_test(test_d3dx_shader SOURCES test_d3dx_shader.cpp
               LIBS ferrolith_d3dx ferrolith_graphics_recording ferrolith_shader_compilers)
# It checks the translated texts with glslang, built without RTTI: the
# sanitizer's vptr check cannot see glslang's classes' types.
set_source_files_properties(test_d3dx_shader.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
pkg_check_modules(FERROLITH_D3DX_TEST_SDL2 REQUIRED IMPORTED_TARGET sdl2)
ferrolith_test(test_gl_d3dx SOURCES test_gl_d3dx.cpp
               LIBS ferrolith_d3dx ferrolith_graphics_gl PkgConfig::FERROLITH_D3DX_TEST_SDL2 LABELS gl)
ferrolith_test(test_gl_hlsl_shaders SOURCES test_gl_hlsl_shaders.cpp
               LIBS ferrolith_d3dx ferrolith_graphics_gl PkgConfig::FERROLITH_D3DX_TEST_SDL2 LABELS gl)

# The loader against other encoders' files, read back by ImageMagick.
find_program(FERROLITH_CONVERT convert)
find_program(FERROLITH_CJPEG cjpeg)
ferrolith_test(test_image_corpus SOURCES test_image_corpus.cpp LIBS ferrolith_d3dx ferrolith_graphics_recording)
target_compile_definitions(test_image_corpus PRIVATE FERROLITH_CONVERT="${FERROLITH_CONVERT}"
                           FERROLITH_CJPEG="${FERROLITH_CJPEG}")
