# What the web build brings that a native build finds on the machine (included by the top
# CMakeLists.txt when building with emscripten).

# pugixml from Debian's sources (scripts/web fetches them): Debian's package has no WebAssembly
# library, only the native one.
set(QUILLMERE_PUGIXML_SOURCE "" CACHE PATH "The folder of pugixml's sources (pugixml.cpp, pugixml.hpp)")
if(NOT EXISTS "${QUILLMERE_PUGIXML_SOURCE}/pugixml.cpp")
  message(FATAL_ERROR "No pugixml.cpp in QUILLMERE_PUGIXML_SOURCE ('${QUILLMERE_PUGIXML_SOURCE}'): scripts/web fetches it")
endif()
add_library(pugixml STATIC ${QUILLMERE_PUGIXML_SOURCE}/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${QUILLMERE_PUGIXML_SOURCE})
# Its own code, not held to the project's warnings.
target_compile_options(pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS pugixml)

# stb_image from Debian's libstb-dev: single-file libraries, built into the page's platform.
find_path(QUILLMERE_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# One thread in the page.
add_library(Threads::Threads INTERFACE IMPORTED)

# The native build whose generated pictures and sounds the page packs, and whose program finds
# out what the title screen opens (so that it arrives first).
# Its asset generator draws the page's icons and encodes its sounds.
set(QUILLMERE_NATIVE_BUILD "" CACHE PATH "The native build folder (its assets/, quillmere and tools/assetgen)")
if(NOT EXISTS "${QUILLMERE_NATIVE_BUILD}/assets/manifest.txt" OR NOT EXISTS "${QUILLMERE_NATIVE_BUILD}/quillmere"
   OR NOT EXISTS "${QUILLMERE_NATIVE_BUILD}/tools/assetgen")
  message(FATAL_ERROR "QUILLMERE_NATIVE_BUILD ('${QUILLMERE_NATIVE_BUILD}') has no assets/manifest.txt, quillmere or tools/assetgen: scripts/web builds them")
endif()
find_program(QUILLMERE_NODE node REQUIRED)

# Workbox's build tool (npm), which writes the page's service worker: scripts/web installs it
# from platform/web/page/package-lock.json.
set(QUILLMERE_WEB_NODE_MODULES "" CACHE PATH "The node_modules folder holding workbox-build")
if(NOT EXISTS "${QUILLMERE_WEB_NODE_MODULES}/workbox-build/package.json")
  message(FATAL_ERROR "No workbox-build in QUILLMERE_WEB_NODE_MODULES ('${QUILLMERE_WEB_NODE_MODULES}'): scripts/web installs it")
endif()
