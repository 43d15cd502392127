# What the scenes share, on the recording backend.
ferrolith_test(test_sShapes SOURCES test_sShapes.cpp LIBS ferrolith_scene_services)
ferrolith_test(test_sFade SOURCES test_sFade.cpp LIBS ferrolith_scene_services)
