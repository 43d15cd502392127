# The ring of scene 5 on the recording backend, and its smoke feedback on
# the GL backend. Both read the generated archive at the top of the build tree.
if(TARGET ferrolith_ring)
  ferrolith_test(test_ring SOURCES test_ring.cpp LIBS ferrolith_ring ferrolith_show)
  add_dependencies(test_ring ferrolith_assets)
  if(TARGET ferrolith_graphics_gl)
    ferrolith_test(test_ring_gl SOURCES test_ring_gl.cpp LIBS ferrolith_ring ferrolith_show LABELS gl)
    add_dependencies(test_ring_gl ferrolith_assets)
  endif()
endif()
