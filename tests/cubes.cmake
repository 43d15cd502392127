# Scene 4, the screens and the cube field, on the recording backend.
if(TARGET ferrolith_cubes)
  ferrolith_test(test_cubes SOURCES test_cubes.cpp LIBS ferrolith_cubes ferrolith_show)
endif()

# Frames of scene 4 captured by the show itself on the GL backend.
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  find_package(PNG REQUIRED)
  ferrolith_test(test_cubes_frames SOURCES test_cubes_frames.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_cubes_frames PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_cubes_frames ferrolith)
endif()
