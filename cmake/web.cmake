# The browser build (emscripten). SDL2, SDL2_ttf, SDL2_image, FreeType and
# Box2D come from RUNEDEEP_WEB_PREFIX, built from Debian's source packages by
# tools/web.sh; nlohmann-json and GLM are header-only and copied there too.
# The targets get the names the desktop build finds, so the rest of the build
# stays the same.

set(RUNEDEEP_WEB_PREFIX "" CACHE PATH "Libraries built for the browser (tools/web.sh deps)")
if(NOT RUNEDEEP_WEB_PREFIX OR NOT EXISTS "${RUNEDEEP_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RUNEDEEP_WEB_PREFIX must name the libraries built by `tools/web.sh deps`")
endif()
# The toolchain confines every search to the emscripten sysroot; the prefix is
# searched first, since the sysroot has an SDL2 package file of its own that
# stands for emscripten's downloaded SDL2.
list(PREPEND CMAKE_FIND_ROOT_PATH "${RUNEDEEP_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${RUNEDEEP_WEB_PREFIX}")
set(SDL2_DIR "${RUNEDEEP_WEB_PREFIX}/lib/cmake/SDL2")

find_package(SDL2 REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image reads PNG with its bundled stb_image, yet its package file asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE SDL2_image::SDL2_image-static)
foreach(headers nlohmann_json::nlohmann_json glm::glm)
  add_library(${headers} INTERFACE IMPORTED)
  target_include_directories(${headers} SYSTEM INTERFACE "${RUNEDEEP_WEB_PREFIX}/include")
endforeach()

# CMake knows whole-archive linking for the desktop's linkers only; emscripten's takes the same flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The game catches parse errors of content and save files.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten's C++ library of this Debian release has coroutines only under
# std::experimental; a small header puts them where the standard says.
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(coroutine RUNEDEEP_HAVE_COROUTINE)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT RUNEDEEP_HAVE_COROUTINE)
  include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
  add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()

# The page, the content packed beside the program, saves in IndexedDB.
function(runedeep_web_program target)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMAX_WEBGL_VERSION=2
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files} "${CMAKE_SOURCE_DIR}/web/pre.js")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html"
            "$<TARGET_FILE_DIR:${target}>/index.html")
endfunction()
