# The engine's spine: the engine object with its window and loop, the device
# wrapper with camera and render target, sprites, the shadow-volume flag.
add_library(ferrolith_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qorEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorD3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorShadowVolume.cpp
)
target_include_directories(ferrolith_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ferrolith_engine PUBLIC ferrolith_core ferrolith_graphics ferrolith_window)
