# What the scenes share, on the recording backend.
ferrolith_test(test_sShapes SOURCES test_sShapes.cpp LIBS ferrolith_scene_services)
