# The title scene (scene 2) on the recording backend.
if(TARGET ferrolith_title)
  ferrolith_test(test_title SOURCES test_title.cpp LIBS ferrolith_title ferrolith_show)
endif()

# Frames of scene 2 captured by the show itself on the GL backend.
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  find_package(PNG REQUIRED)
  ferrolith_test(test_title_frames SOURCES test_title_frames.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_title_frames PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_title_frames ferrolith)
endif()
