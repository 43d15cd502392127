# The browser build (emcmake cmake ... with Emscripten's toolchain): the
# engine, the platform in a web page and the show's content compiled to
# WebAssembly; the asset tools, tests and benchmark stay native. What the
# desktop takes from the system comes from elsewhere here: zlib from
# Debian's source package (FERROLITH_ZLIB_SOURCE, fetched by scripts/setup),
# images and music through the stb headers of libstb-dev.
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

# Only inflating is needed: the archive reader's zlib streams.
add_library(ferrolith_zlib STATIC
  ${FERROLITH_ZLIB_SOURCE}/adler32.c ${FERROLITH_ZLIB_SOURCE}/crc32.c ${FERROLITH_ZLIB_SOURCE}/inffast.c
  ${FERROLITH_ZLIB_SOURCE}/inflate.c ${FERROLITH_ZLIB_SOURCE}/inftrees.c ${FERROLITH_ZLIB_SOURCE}/zutil.c)
target_include_directories(ferrolith_zlib SYSTEM PUBLIC ${FERROLITH_ZLIB_SOURCE})
target_compile_options(ferrolith_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS ferrolith_zlib)

# The stb headers of libstb-dev, seen on their own: the rest of the
# desktop's /usr/include must not reach Emscripten's compiler.
find_path(FERROLITH_STB_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT FERROLITH_STB_DIR)
  message(FATAL_ERROR "the stb headers are missing (Debian's libstb-dev; scripts/setup --web installs it)")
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
