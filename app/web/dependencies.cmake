# What the browser build needs before the libraries: exceptions on, and nlohmann's headers alone.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "MIMLET_WEB needs the Emscripten toolchain: configure with emcmake cmake")
endif()

# The game raises exceptions and the engine catches them per step, so both ends need them. They
# are WebAssembly's own (in Chrome and Edge since 95, Firefox 100, Safari 15.2): without them
# Emscripten routes every call that may throw through a JavaScript trampoline, which grows the
# engine and its glue, and costs time on every such call.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# No run-time type information: its class names and tables would ship for nothing, as the engine
# casts by its own keys (platform/core/cast_key.hpp). Exceptions still carry their types.
add_compile_options(-fno-rtti)

# Debian's Emscripten ships its C and C++ libraries built for JavaScript exceptions only, in a
# cache it will not write to. This build keeps a cache of its own, where Emscripten builds the
# libraries it links from their sources once (half a minute); every compile and link sees it.
set(MIMLET_EMSCRIPTEN_CACHE "${CMAKE_BINARY_DIR}/emscripten-cache" CACHE PATH
    "Emscripten's library cache for this build (built on first use)")
set(MIMLET_EMSCRIPTEN_ENV ${CMAKE_COMMAND} -E env "EM_CACHE=${MIMLET_EMSCRIPTEN_CACHE}" "EM_FROZEN_CACHE=")
set(CMAKE_CXX_COMPILER_LAUNCHER ${MIMLET_EMSCRIPTEN_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${MIMLET_EMSCRIPTEN_ENV})

# Only nlohmann's folder is copied into an include folder of its own: the host's /usr/include
# as a whole would shadow Emscripten's C library headers.
set(MIMLET_NLOHMANN_SOURCE "/usr/include/nlohmann" CACHE PATH "Folder of the nlohmann json headers")
if(NOT EXISTS "${MIMLET_NLOHMANN_SOURCE}/json.hpp")
  message(FATAL_ERROR "nlohmann json headers not found in ${MIMLET_NLOHMANN_SOURCE} (apt-get install nlohmann-json3-dev)")
endif()
file(COPY "${MIMLET_NLOHMANN_SOURCE}" DESTINATION "${CMAKE_BINARY_DIR}/third_party/include")
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/third_party/include")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# Debian's Emscripten ships libc++ 13, which lacks floating-point to_chars and from_chars; this
# header adds them to namespace std.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/libcxx13_std_additions.hpp")

# Small over fast: one frame of the game takes a fraction of a millisecond either way, and every
# byte is a phone's download.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-Oz -flto)
  add_link_options(-Oz -flto)
endif()
