# Tests of the resource archive reader, the archive writer and the qrs tool.
ferrolith_test(test_qorResource SOURCES test_qorResource.cpp LIBS ferrolith_resource ferrolith_archive_writer)
ferrolith_test(test_qrs SOURCES test_qrs.cpp LIBS ferrolith_resource ferrolith_archive_writer ZLIB::ZLIB)
target_compile_definitions(test_qrs PRIVATE QRS_PATH="$<TARGET_FILE:qrs>")
add_dependencies(test_qrs qrs)
