# The show's reliability: close requests at any moment, the clock's wrap,
# and the real program ended by signals and fed hostile files.
if(TARGET ferrolith_show)
  pkg_check_modules(FERROLITH_RELIABILITY_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  ferrolith_test(test_show_close_requests SOURCES test_show_close_requests.cpp
                 LIBS ferrolith_show PkgConfig::FERROLITH_RELIABILITY_SDL2)
  ferrolith_test(test_show_clock_wrap SOURCES test_show_clock_wrap.cpp LIBS ferrolith_show)
endif()

if(TARGET ferrolith)
  # Labelled gl: the program they run renders through the GL backend.
  foreach(name test_show_signals test_show_hostile_files)
    ferrolith_test(${name} SOURCES ${name}.cpp program_run.cpp LIBS ferrolith_resource ferrolith_archive_writer
                   LABELS gl)
    target_compile_definitions(${name} PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                               FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(${name} ferrolith)
  endforeach()
endif()

if(TARGET ferrolith)
  # Labelled gl: the captures it runs render through the GL backend.
  find_package(PNG REQUIRED)
  ferrolith_test(test_capture_outcomes SOURCES test_capture_outcomes.cpp program_run.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_capture_outcomes PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                           FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_capture_outcomes ferrolith)
endif()
