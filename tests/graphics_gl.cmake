# Pixel tests of the OpenGL backend: drawn headless, read back and compared
# with Direct3D 9's formulas.
pkg_check_modules(FERROLITH_GL_TEST_SDL2 REQUIRED IMPORTED_TARGET sdl2)
ferrolith_test(test_gl_vertex_pipeline SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_vertex_pipeline.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 LABELS gl)
ferrolith_test(test_gl_pixel_pipeline SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_pixel_pipeline.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 LABELS gl)
ferrolith_test(test_gl_changed_area SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_changed_area.cpp
  LIBS ferrolith_graphics_gl)
ferrolith_test(test_gl_program_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_program_list.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 LABELS gl)
# Reads GL's own state to see that a shortcut was taken.
pkg_check_modules(FERROLITH_GL_TEST_EPOXY REQUIRED IMPORTED_TARGET epoxy)
ferrolith_test(test_gl_fast_paths SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_fast_paths.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 PkgConfig::FERROLITH_GL_TEST_EPOXY LABELS gl)
# Looks into the GL texture for what it keeps in memory.
ferrolith_test(test_gl_texture_lifetime SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_texture_lifetime.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 PkgConfig::FERROLITH_GL_TEST_EPOXY LABELS gl)
ferrolith_test(test_gl_present SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_present.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 PkgConfig::FERROLITH_GL_TEST_EPOXY LABELS gl)
ferrolith_test(test_gl_fragment_count SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gl_fragment_count.cpp
  LIBS ferrolith_graphics_gl PkgConfig::FERROLITH_GL_TEST_SDL2 LABELS gl)
# One table of refused and accepted calls, on both backends.
ferrolith_test(test_device_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_device_rules.cpp
  LIBS ferrolith_graphics PkgConfig::FERROLITH_GL_TEST_SDL2 LABELS gl)
