# Draw-call throughput of the GL backend (not a test: run by hand).
pkg_check_modules(FERROLITH_BENCH_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(bench-draws ${CMAKE_CURRENT_LIST_DIR}/graphics_draws.cpp)
target_link_libraries(bench-draws PRIVATE ferrolith_graphics_gl PkgConfig::FERROLITH_BENCH_SDL2)
