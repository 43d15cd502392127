# libFuzzer targets for everything the show reads from outside: the archive,
# the packed meshes, the texture pictures and the shader sources. Built only
# with -DFERROLITH_FUZZ=ON under clang; scripts/fuzz builds and runs them.
if(FERROLITH_FUZZ)
  set(fuzz_dir ${CMAKE_BINARY_DIR}/fuzz)
  function(ferrolith_fuzzer name)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${fuzz_dir})
  endfunction()
  ferrolith_fuzzer(fuzz_qorResource ferrolith_resource)
  ferrolith_fuzzer(fuzz_qorMesh ferrolith_geometry)
  ferrolith_fuzzer(fuzz_texture ferrolith_d3dx ferrolith_graphics_recording)
  ferrolith_fuzzer(fuzz_shader ferrolith_d3dx ferrolith_graphics_recording)

  # Seed corpora cut from the archive the build generates.
  add_executable(fuzz_seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_seeds.cpp)
  target_link_libraries(fuzz_seeds PRIVATE ferrolith_resource ferrolith_archive_writer)
  set_target_properties(fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${fuzz_dir})
  add_custom_command(
    OUTPUT ${fuzz_dir}/seeds/made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${fuzz_dir}/seeds
    COMMAND fuzz_seeds ${CMAKE_BINARY_DIR}/Ferrolith.qrs ${fuzz_dir}/seeds
    COMMAND ${CMAKE_COMMAND} -E touch ${fuzz_dir}/seeds/made
    DEPENDS fuzz_seeds ${CMAKE_BINARY_DIR}/Ferrolith.qrs
    COMMENT "Cutting the fuzzers' seed corpora from Ferrolith.qrs"
    VERBATIM)
  add_custom_target(fuzz_corpora DEPENDS ${fuzz_dir}/seeds/made)
  add_dependencies(fuzz_corpora ferrolith_assets)
endif()
