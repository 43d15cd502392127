# Scene 7, the turning tower, on the recording backend.
if(TARGET ferrolith_tower)
  ferrolith_test(test_tower SOURCES test_tower.cpp LIBS ferrolith_tower ferrolith_show)
endif()

# Frames of scene 7 captured by the show itself on the GL backend.
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  find_package(PNG REQUIRED)
  ferrolith_test(test_tower_frames SOURCES test_tower_frames.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_tower_frames PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_tower_frames ferrolith)
endif()
