# The C++ libraries an Android build needs that the NDK does not ship, served to the
# project's own find_package calls by a dependency provider (CMake 3.24 or later), so
# the project's CMake files stay as they are. The app module passes this file as
# CMAKE_PROJECT_TOP_LEVEL_INCLUDES. zlib comes from the NDK; libpng, libjpeg-turbo,
# SQLite, tinyxml2 and libcurl (with mbedTLS for HTTPS) are fetched at pinned versions
# and checked against their SHA-256.
#
# NOT RUN HERE: the machines this was written on have no network beyond their package
# registries and no Android NDK. The first build on a connected machine must record
# each archive's SHA-256 below (the build stops and says so while one is empty).
cmake_minimum_required(VERSION 3.24)
include(FetchContent)

set(PILO_DEP_PNG_URL "https://github.com/pnggroup/libpng/archive/refs/tags/v1.6.43.tar.gz")
set(PILO_DEP_PNG_SHA256 "")
set(PILO_DEP_JPEG_URL
  "https://github.com/libjpeg-turbo/libjpeg-turbo/archive/refs/tags/3.0.3.tar.gz")
set(PILO_DEP_JPEG_SHA256 "")
set(PILO_DEP_SQLITE_URL "https://www.sqlite.org/2024/sqlite-amalgamation-3460000.zip")
set(PILO_DEP_SQLITE_SHA256 "")
set(PILO_DEP_TINYXML2_URL
  "https://github.com/leethomason/tinyxml2/archive/refs/tags/10.0.0.tar.gz")
set(PILO_DEP_TINYXML2_SHA256 "")
set(PILO_DEP_MBEDTLS_URL
  "https://github.com/Mbed-TLS/mbedtls/releases/download/v3.6.0/mbedtls-3.6.0.tar.bz2")
set(PILO_DEP_MBEDTLS_SHA256 "")
set(PILO_DEP_CURL_URL "https://curl.se/download/curl-8.8.0.tar.xz")
set(PILO_DEP_CURL_SHA256 "")

function(pilo_declare name)
  if(NOT PILO_DEP_${name}_SHA256)
    message(FATAL_ERROR "android_deps.cmake: no SHA-256 recorded for ${PILO_DEP_${name}_URL}; "
      "download it, check it against its project's published checksum and record it here")
  endif()
  FetchContent_Declare(pilo_${name} URL ${PILO_DEP_${name}_URL}
    URL_HASH SHA256=${PILO_DEP_${name}_SHA256} DOWNLOAD_EXTRACT_TIMESTAMP ON ${ARGN})
endfunction()

macro(pilo_provide_png)
  pilo_declare(PNG)
  set(PNG_SHARED OFF CACHE BOOL "" FORCE)
  set(PNG_TESTS OFF CACHE BOOL "" FORCE)
  set(PNG_TOOLS OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_PNG)
  add_library(PNG::PNG ALIAS png_static)
  target_include_directories(png_static INTERFACE ${pilo_png_SOURCE_DIR} ${pilo_png_BINARY_DIR})
  set(PNG_FOUND TRUE)
endmacro()

macro(pilo_provide_jpeg)
  # libjpeg-turbo's own CMake expects to be the top-level project: built apart, as an
  # external project, and imported.
  pilo_declare(JPEG)
  FetchContent_MakeAvailable(pilo_JPEG)
  include(ExternalProject)
  set(jpeg_prefix ${CMAKE_BINARY_DIR}/pilo-jpeg)
  ExternalProject_Add(pilo_jpeg_build SOURCE_DIR ${pilo_jpeg_SOURCE_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DANDROID_ABI=${ANDROID_ABI}
      -DANDROID_PLATFORM=${ANDROID_PLATFORM} -DCMAKE_BUILD_TYPE=Release
      -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_PREFIX=${jpeg_prefix}
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    BUILD_BYPRODUCTS ${jpeg_prefix}/lib/libjpeg.a)
  file(MAKE_DIRECTORY ${jpeg_prefix}/include)
  add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
  set_target_properties(JPEG::JPEG PROPERTIES IMPORTED_LOCATION ${jpeg_prefix}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${jpeg_prefix}/include)
  add_dependencies(JPEG::JPEG pilo_jpeg_build)
  set(JPEG_FOUND TRUE)
endmacro()

macro(pilo_provide_sqlite)
  pilo_declare(SQLITE)
  FetchContent_MakeAvailable(pilo_SQLITE)
  add_library(pilo_sqlite3 STATIC ${pilo_sqlite_SOURCE_DIR}/sqlite3.c)
  target_include_directories(pilo_sqlite3 PUBLIC ${pilo_sqlite_SOURCE_DIR})
  target_compile_definitions(pilo_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
  add_library(SQLite::SQLite3 ALIAS pilo_sqlite3)
  set(SQLite3_FOUND TRUE)
endmacro()

macro(pilo_provide_tinyxml2)
  pilo_declare(TINYXML2)
  set(tinyxml2_BUILD_TESTING OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_TINYXML2)
  if(NOT TARGET tinyxml2::tinyxml2)
    add_library(tinyxml2::tinyxml2 ALIAS tinyxml2)
  endif()
  set(tinyxml2_FOUND TRUE)
endmacro()

macro(pilo_provide_curl)
  pilo_declare(MBEDTLS)
  set(ENABLE_PROGRAMS OFF CACHE BOOL "" FORCE)
  set(ENABLE_TESTING OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_MBEDTLS)
  # curl's own lookup of mbedTLS finds the targets just made.
  set(MBEDTLS_INCLUDE_DIRS ${pilo_mbedtls_SOURCE_DIR}/include)
  set(MBEDTLS_LIBRARIES mbedtls mbedx509 mbedcrypto)
  set(MBEDTLS_FOUND TRUE)
  pilo_declare(CURL)
  set(BUILD_CURL_EXE OFF CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  set(CURL_USE_MBEDTLS ON CACHE BOOL "" FORCE)
  set(CURL_USE_OPENSSL OFF CACHE BOOL "" FORCE)
  set(CURL_USE_LIBPSL OFF CACHE BOOL "" FORCE)
  set(CURL_USE_LIBSSH2 OFF CACHE BOOL "" FORCE)
  set(HTTP_ONLY ON CACHE BOOL "" FORCE)
  # No built-in bundle or folder of trusted certificates: Android has no such file, and
  # the app passes a bundle of the platform's own (TrustedCertificates.java).
  set(CURL_CA_BUNDLE "none" CACHE STRING "" FORCE)
  set(CURL_CA_PATH "none" CACHE STRING "" FORCE)
  set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_CURL)
  set(CURL_FOUND TRUE)
endmacro()

macro(pilo_dependency_provider method name)
  if(name STREQUAL "PNG" AND NOT TARGET PNG::PNG)
    pilo_provide_png()
  elseif(name STREQUAL "JPEG" AND NOT TARGET JPEG::JPEG)
    pilo_provide_jpeg()
  elseif(name STREQUAL "SQLite3" AND NOT TARGET SQLite::SQLite3)
    pilo_provide_sqlite()
  elseif(name STREQUAL "tinyxml2" AND NOT TARGET tinyxml2::tinyxml2)
    pilo_provide_tinyxml2()
  elseif(name STREQUAL "CURL" AND NOT TARGET CURL::libcurl)
    pilo_provide_curl()
  elseif(name STREQUAL "MbedTLS")
    # Answered by the variables pilo_provide_curl set.
  endif()
  # Anything else (ZLIB from the NDK, Threads, PkgConfig) is found the usual way.
endmacro()

if(ANDROID)
  cmake_language(SET_DEPENDENCY_PROVIDER pilo_dependency_provider
    SUPPORTED_METHODS FIND_PACKAGE)
endif()
