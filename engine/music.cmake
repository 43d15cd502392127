# The music player: the engine's face of the sound output.
add_library(ferrolith_music STATIC ${CMAKE_CURRENT_LIST_DIR}/qorBassPlayer.cpp)
target_include_directories(ferrolith_music PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ferrolith_music PUBLIC ferrolith_core ferrolith_audio)
