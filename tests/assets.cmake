# The generated art: what the build leaves beside the program, that the
# generator makes the same bytes every time, and that the shader sources
# compile and behave on the OpenGL backend.
pkg_check_modules(ASSET_TEST_DEPS REQUIRED IMPORTED_TARGET vorbisfile libpng libjpeg)
pkg_check_modules(ASSET_TEST_SDL2 REQUIRED IMPORTED_TARGET sdl2)
ferrolith_test(test_assetgen_outputs SOURCES test_assetgen_outputs.cpp
  LIBS ferrolith_resource ferrolith_d3dx ferrolith_logo PkgConfig::ASSET_TEST_DEPS)
ferrolith_test(test_assetgen_determinism SOURCES test_assetgen_determinism.cpp
  LIBS ferrolith_assetgen)
ferrolith_test(test_assetgen_shaders SOURCES test_assetgen_shaders.cpp
  LIBS ferrolith_assetgen ferrolith_d3dx ferrolith_graphics_gl PkgConfig::ASSET_TEST_SDL2 LABELS gl)
# These two read the files the build generates at the top of the build tree.
add_dependencies(test_assetgen_outputs ferrolith_assets)
add_dependencies(test_assetgen_determinism ferrolith_assets)
