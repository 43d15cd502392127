# Tests of the resource archive reader, the archive writer and the qrs tool.
ferrolith_test(test_qorResource SOURCES test_qorResource.cpp LIBS ferrolith_resource ferrolith_archive_writer)
ferrolith_test(test_qrs SOURCES test_qrs.cpp LIBS ferrolith_resource ferrolith_archive_writer ZLIB::ZLIB)
target_compile_definitions(test_qrs PRIVATE QRS_PATH="$<TARGET_FILE:qrs>")
add_dependencies(test_qrs qrs)

if(FERROLITH_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The reader's source is compiled in here so the fuzzer's coverage sees it.
  add_executable(fuzz_qorResource fuzz/fuzz_qorResource.cpp ${PROJECT_SOURCE_DIR}/engine/qorResource.cpp)
  target_include_directories(fuzz_qorResource PRIVATE ${PROJECT_SOURCE_DIR}/engine)
  target_compile_options(fuzz_qorResource PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_qorResource PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_qorResource PRIVATE ZLIB::ZLIB)
endif()
