# The browser build (emcmake cmake ... with Emscripten's toolchain): the
# engine, the platform in a web page and the show's content compiled to
# WebAssembly; the asset tools, tests and benchmark stay native. What the
# desktop takes from the system comes from elsewhere here: zlib, libjpeg,
# libpng, glslang and SPIRV-Cross from Debian's source packages (fetched by
# scripts/setup; zlib compiled here, the others built by scripts/web-deps
# into FERROLITH_WEB_PREFIX), music and glyphs through the stb headers of
# libstb-dev.
set(FERROLITH_ZLIB_SOURCE "" CACHE PATH "zlib's source tree (Debian's source package) for the browser build")
if(NOT EXISTS "${FERROLITH_ZLIB_SOURCE}/inflate.c")
  message(FATAL_ERROR "FERROLITH_ZLIB_SOURCE must name zlib's source tree (scripts/setup fetches it)")
endif()

# The show's own code reports start-up failures by exception; Emscripten
# leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's clang flags a named step that production/scenes/board/Scene1.cpp
# lists for its table but never reads; gcc, the desktop's compiler, keeps
# quiet about it.
add_compile_options(-Wno-unused-const-variable)

# The archive reader and libpng inflate; libpng's writer, which its reader's
# clean-up reaches, needs deflate's entry points too.
add_library(ferrolith_zlib STATIC
  ${FERROLITH_ZLIB_SOURCE}/adler32.c ${FERROLITH_ZLIB_SOURCE}/crc32.c ${FERROLITH_ZLIB_SOURCE}/deflate.c
  ${FERROLITH_ZLIB_SOURCE}/inffast.c ${FERROLITH_ZLIB_SOURCE}/inflate.c ${FERROLITH_ZLIB_SOURCE}/inftrees.c
  ${FERROLITH_ZLIB_SOURCE}/trees.c ${FERROLITH_ZLIB_SOURCE}/zutil.c)
target_include_directories(ferrolith_zlib SYSTEM PUBLIC ${FERROLITH_ZLIB_SOURCE})
target_compile_options(ferrolith_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS ferrolith_zlib)

# The libraries scripts/web-deps builds: static archives under lib/, headers
# under include/ as Debian's -dev packages lay them out.
set(FERROLITH_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps put the page's libraries")
# ferrolith_web_library(TARGET NAME...): TARGET links libNAME.a of each NAME.
function(ferrolith_web_library target)
  set(archives "")
  foreach(name IN LISTS ARGN)
    set(archive ${FERROLITH_WEB_PREFIX}/lib/lib${name}.a)
    if(NOT EXISTS ${archive})
      message(FATAL_ERROR "${archive} is missing: FERROLITH_WEB_PREFIX must name what scripts/web-deps built")
    endif()
    list(APPEND archives ${archive})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FERROLITH_WEB_PREFIX}/include
                                             INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()
ferrolith_web_library(JPEG::JPEG jpeg)
ferrolith_web_library(PNG::PNG png16)
set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
include(${CMAKE_CURRENT_LIST_DIR}/WebShaderCompilers.cmake)

# The stb headers of libstb-dev, seen on their own: the rest of the
# desktop's /usr/include must not reach Emscripten's compiler.
find_path(FERROLITH_STB_DIR stb/stb_vorbis.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT FERROLITH_STB_DIR)
  message(FATAL_ERROR "the stb headers are missing (Debian's libstb-dev; scripts/setup installs it)")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK ${FERROLITH_STB_DIR}/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)
set(FERROLITH_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)

# What the native build makes with its asset tools (the archive, the music,
# the program list, the dialog's logo) the browser build takes from one.
set(FERROLITH_NATIVE_BUILD "" CACHE PATH
    "A native build whose generated archive, music, program list and dialog logo the page takes")
if(NOT EXISTS "${FERROLITH_NATIVE_BUILD}/Ferrolith.qrs")
  message(FATAL_ERROR "FERROLITH_NATIVE_BUILD must name a native build with Ferrolith.qrs in it (scripts/web makes one)")
endif()
add_library(ferrolith_logo STATIC ${FERROLITH_NATIVE_BUILD}/tools/assetgen/FerrolithLogo.cpp)
target_include_directories(ferrolith_logo PUBLIC ${PROJECT_SOURCE_DIR}/tools/assetgen)
