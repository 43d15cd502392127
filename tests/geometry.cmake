# Geometry and effects: meshes, shapes, object sets, particles, camera paths.
ferrolith_test(test_qorMesh SOURCES test_qorMesh.cpp LIBS ferrolith_geometry)
ferrolith_test(test_qorShapes SOURCES test_qorShapes.cpp LIBS ferrolith_geometry)
ferrolith_test(test_qorObjectSet SOURCES test_qorObjectSet.cpp LIBS ferrolith_geometry)
ferrolith_test(test_qorParticles SOURCES test_qorParticles.cpp LIBS ferrolith_geometry)
ferrolith_test(test_qorCameraAnim SOURCES test_qorCameraAnim.cpp LIBS ferrolith_geometry)

if(TARGET ferrolith_graphics_gl)
  ferrolith_test(test_geometry_gl SOURCES test_geometry_gl.cpp LIBS ferrolith_geometry LABELS gl)
endif()
