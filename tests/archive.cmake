# Tests of the resource archive reader, the archive writer and the qrs tool.
ferrolith_test(test_qorResource SOURCES test_qorResource.cpp LIBS ferrolith_resource ferrolith_archive_writer)
ferrolith_test(test_qrs SOURCES test_qrs.cpp LIBS ferrolith_resource ferrolith_archive_writer ZLIB::ZLIB)
target_compile_definitions(test_qrs PRIVATE QRS_PATH="$<TARGET_FILE:qrs>")
add_dependencies(test_qrs qrs)

# ferrolith --check-archive on the generated archive and damaged copies.
if(TARGET ferrolith)
  ferrolith_test(test_archive_check SOURCES test_archive_check.cpp LIBS ferrolith_resource ferrolith_archive_writer)
  target_compile_definitions(test_archive_check PRIVATE FERROLITH_PROGRAM="$<TARGET_FILE:ferrolith>"
                                                        FERROLITH_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_archive_check ferrolith)
endif()
