# The machine room of scenes 3 and 6 on the recording backend.
if(TARGET ferrolith_machineroom)
  ferrolith_test(test_machineroom SOURCES test_machineroom.cpp LIBS ferrolith_machineroom ferrolith_show)
endif()

# Frames of scenes 3 and 6 captured by the show itself on the GL backend.
if(TARGET ferrolith AND TARGET ferrolith_graphics_gl)
  find_package(PNG REQUIRED)
  ferrolith_test(test_machineroom_frames SOURCES test_machineroom_frames.cpp LIBS PNG::PNG LABELS gl)
  target_compile_definitions(test_machineroom_frames PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>")
  add_dependencies(test_machineroom_frames ferrolith)
endif()
