# Engine spine: window layer, engine loop, device wrapper, render target and
# sprite on the recording backend; pixel tests on the GL backend.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

ferrolith_test(test_window SOURCES test_window.cpp LIBS ferrolith_window PkgConfig::SDL2)
ferrolith_test(test_qorEngine SOURCES test_qorEngine.cpp LIBS ferrolith_engine)
ferrolith_test(test_qorD3D SOURCES test_qorD3D.cpp LIBS ferrolith_engine)
ferrolith_test(test_qorSprite SOURCES test_qorSprite.cpp LIBS ferrolith_engine)

# The present-interval rules once more with the switch on the command line.
add_test(NAME test_qorD3D.NOVSYNC COMMAND test_qorD3D NOVSYNC --gtest_filter=D3DTest.PresentIntervalRules
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
ferrolith_test_environment(test_qorD3D.NOVSYNC)

if(TARGET ferrolith_graphics_gl)
  ferrolith_test(test_spine_gl SOURCES test_spine_gl.cpp LIBS ferrolith_engine LABELS gl)
endif()
