# The resource archive reader: hands the loaders each item's bytes, inflated.
add_library(ferrolith_resource STATIC ${CMAKE_CURRENT_LIST_DIR}/qorResource.cpp)
target_include_directories(ferrolith_resource PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ferrolith_resource PRIVATE ZLIB::ZLIB)
