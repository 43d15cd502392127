# The show: frame bracket and timeline on the recording backend, and the
# real program run headless from the outside.
if(TARGET ferrolith_show)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  ferrolith_test(test_show_frame SOURCES test_show_frame.cpp LIBS ferrolith_show)
  ferrolith_test(test_show_timeline SOURCES test_show_timeline.cpp LIBS ferrolith_show)
  ferrolith_test(test_show_frame_driver SOURCES test_show_frame_driver.cpp LIBS ferrolith_show)
  # Plays the show with the build's archive, found in the working directory.
  ferrolith_test(test_show_fastforward SOURCES test_show_fastforward.cpp LIBS ferrolith_show)
  ferrolith_test(test_show_live SOURCES test_show_live.cpp LIBS ferrolith_live PkgConfig::SDL2)
  if(TARGET ferrolith_graphics_gl)
    ferrolith_test(test_show_rewind_gl SOURCES test_show_rewind_gl.cpp LIBS ferrolith_show LABELS gl)
  endif()
  ferrolith_test(test_show_options SOURCES test_show_options.cpp LIBS ferrolith_show_options ferrolith_core)
  ferrolith_test(test_capture_progress SOURCES test_capture_progress.cpp LIBS ferrolith_capture)
  ferrolith_test(test_capture_grid SOURCES test_capture_grid.cpp LIBS ferrolith_capture)
  ferrolith_test(test_show_startup SOURCES test_show_startup.cpp LIBS ferrolith_live PkgConfig::SDL2)
endif()

if(TARGET ferrolith)
  # Labelled gl: part of it runs the program's benchmark on the GL backend.
  ferrolith_test(test_show_benchmark SOURCES test_show_benchmark.cpp LIBS ferrolith_benchmark LABELS gl)
  target_compile_definitions(test_show_benchmark PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_show_benchmark ferrolith)
endif()

if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  # Labelled gl: the helper it runs draws through the GL backend.
  ferrolith_test(test_show_background_warm_up SOURCES test_show_background_warm_up.cpp
                 LIBS ferrolith_background_warm_up ferrolith_graphics_gl
                 LABELS gl)
  target_compile_definitions(test_show_background_warm_up PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                                  FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_show_background_warm_up ferrolith)
endif()

if(TARGET ferrolith)
  # Labelled gl: the program it runs renders through the GL backend.
  ferrolith_test(test_show_entry SOURCES test_show_entry.cpp program_run.cpp LIBS LABELS gl)
  target_compile_definitions(test_show_entry PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                     FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_show_entry ferrolith)
endif()

if(TARGET ferrolith)
  # Labelled gl: the program captures through the GL backend.
  find_package(PNG REQUIRED)
  ferrolith_test(test_show_ranges SOURCES test_show_ranges.cpp LIBS ferrolith_show ferrolith_audio PNG::PNG LABELS gl)
  target_compile_definitions(test_show_ranges PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                      FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_show_ranges ferrolith)
endif()
# The show on a real X display, where a presented window's picture cannot be
# read back and message boxes are processes of their own: under xvfb-run,
# which scripts/setup installs.
find_program(XVFB_RUN xvfb-run)
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl AND XVFB_RUN)
  find_package(PNG REQUIRED)
  add_executable(test_show_on_x11 test_show_on_x11.cpp program_run.cpp)
  target_link_libraries(test_show_on_x11 PRIVATE ferrolith_live PkgConfig::SDL2 PNG::PNG GTest::gtest GTest::gtest_main)
  set_target_properties(test_show_on_x11 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(test_show_on_x11 PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                      FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_show_on_x11 ferrolith)
  # The test's own environment goes inside xvfb-run, past the X server; on
  # X11 SDL loads the GLX driver, which has to stay resident as EGL's does.
  set(x11_environment ${FERROLITH_TEST_ENVIRONMENT})
  find_library(GLX_MESA_LIBRARY NAMES libGLX_mesa.so.0)
  if(x11_environment AND GLX_MESA_LIBRARY)
    string(APPEND x11_environment ":${GLX_MESA_LIBRARY}")
  endif()
  add_test(NAME show_on_x11
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" env ${x11_environment} $<TARGET_FILE:test_show_on_x11>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(show_on_x11 PROPERTIES LABELS gl)
endif()
