# Geometry and effects: meshes, generated shapes, shape groups, point-sprite
# clouds, particle emitters and camera paths.
add_library(ferrolith_geometry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qorMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorMeshRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorShapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorObjectRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorObjectSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorPointParticles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorParticle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorCameraAnim.cpp
)
target_include_directories(ferrolith_geometry PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ferrolith_geometry PUBLIC ferrolith_engine)
