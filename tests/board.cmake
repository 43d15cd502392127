# The circuit board, scene 1 and scene 8 on the recording backend, with the
# generated archive's textures and meshes loaded.
if(TARGET ferrolith_board)
  foreach(board_test test_board test_board_scene8)
    ferrolith_test(${board_test} SOURCES ${board_test}.cpp LIBS ferrolith_board ferrolith_show)
    target_compile_definitions(${board_test} PRIVATE FERROLITH_ARCHIVE="${CMAKE_BINARY_DIR}/Ferrolith.qrs")
    if(TARGET ferrolith_assets)
      add_dependencies(${board_test} ferrolith_assets)
    endif()
  endforeach()
endif()

# Frames of scene 1 captured by the show itself on the GL backend.
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  find_package(PNG REQUIRED)
  ferrolith_test(test_board_frames SOURCES test_board_frames.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_board_frames PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_board_frames ferrolith)
endif()
