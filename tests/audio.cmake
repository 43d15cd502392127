# Sound output, music player, settings dialog and its mode list.
pkg_check_modules(FERROLITH_TEST_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_library(ferrolith_audio_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/audio_fixtures.cpp)
target_link_libraries(ferrolith_audio_fixtures PUBLIC PkgConfig::FERROLITH_TEST_VORBISENC)

ferrolith_test(test_audio_mixer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_audio_mixer.cpp
  LIBS ferrolith_audio ferrolith_audio_fixtures)
ferrolith_test(test_qorBassPlayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qorBassPlayer.cpp
  LIBS ferrolith_music ferrolith_audio_fixtures)

pkg_check_modules(FERROLITH_TEST_JPEG REQUIRED IMPORTED_TARGET libjpeg)
ferrolith_test(test_dialog_jpeg SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dialog_jpeg.cpp
  LIBS ferrolith_dialog ferrolith_logo PkgConfig::FERROLITH_TEST_JPEG)
ferrolith_test(test_sSetup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sSetup.cpp LIBS ferrolith_setup)
