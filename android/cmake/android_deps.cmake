# The C++ libraries an Android build needs that the NDK does not ship, served to the
# project's own find_package calls by a dependency provider (CMake 3.24 or later), so
# the project's CMake files stay as they are. The app module passes this file as
# CMAKE_PROJECT_TOP_LEVEL_INCLUDES. zlib comes from the NDK; libpng, libjpeg-turbo,
# SQLite, tinyxml2 and libcurl (with mbedTLS for HTTPS) are built from source archives
# pinned by address and SHA-256, all as static libraries inside libpilo.so.
#
# The checksums were read from public package recipes that pin the same archives (the
# README says which); a wrong one stops the build at the download, loudly. A host build
# can serve other archives by setting PILO_DEP_<NAME>_URL and _SHA256 and
# PILO_DEPS_FROM_SOURCE=ON: tests/android does so with Debian's source packages.
if(CMAKE_VERSION VERSION_LESS 3.24)
  message(FATAL_ERROR "android_deps.cmake needs CMake 3.24 or later (a dependency provider)")
endif()
include(FetchContent)

# A pin given on the command line wins; an edited pin here takes effect in a kept build.
macro(pilo_pin name url sha256)
  if(NOT DEFINED PILO_DEP_${name}_URL)
    set(PILO_DEP_${name}_URL "${url}")
    set(PILO_DEP_${name}_SHA256 "${sha256}")
  endif()
endmacro()

pilo_pin(PNG "https://download.sourceforge.net/libpng/libpng-1.6.43.tar.xz"
  6a5ca0652392a2d7c9db2ae5b40210843c0bbc081cbd410825ab00cc59f14a6c)
pilo_pin(JPEG
  "https://github.com/libjpeg-turbo/libjpeg-turbo/releases/download/3.0.3/libjpeg-turbo-3.0.3.tar.gz"
  343e789069fc7afbcdfe44dbba7dbbf45afa98a15150e079a38e60e44578865d)
pilo_pin(SQLITE "https://www.sqlite.org/2024/sqlite-amalgamation-3460000.zip"
  712a7d09d2a22652fb06a49af516e051979a3984adb067da86760e60ed51a7f5)
pilo_pin(TINYXML2 "https://github.com/leethomason/tinyxml2/archive/refs/tags/10.0.0.tar.gz"
  3bdf15128ba16686e69bce256cc468e76c7b94ff2c7f391cc5ec09e40bff3839)
pilo_pin(MBEDTLS
  "https://github.com/Mbed-TLS/mbedtls/releases/download/v3.6.0/mbedtls-3.6.0.tar.bz2"
  3ecf94fcfdaacafb757786a01b7538a61750ebd85c4b024f56ff8ba1490fcd38)
pilo_pin(CURL "https://curl.se/download/curl-8.8.0.tar.xz"
  0f58bb95fc330c8a46eeb3df5701b0d90c9d9bfcc42bd1cd08791d12551d4400)

function(pilo_declare name)
  if(NOT PILO_DEP_${name}_SHA256)
    message(FATAL_ERROR "android_deps.cmake: no SHA-256 recorded for ${PILO_DEP_${name}_URL}")
  endif()
  FetchContent_Declare(pilo_${name} URL ${PILO_DEP_${name}_URL}
    URL_HASH SHA256=${PILO_DEP_${name}_SHA256} DOWNLOAD_EXTRACT_TIMESTAMP ON ${ARGN})
endfunction()

macro(pilo_provide_png)
  pilo_declare(PNG)
  set(PNG_SHARED OFF CACHE BOOL "" FORCE)
  set(PNG_STATIC ON CACHE BOOL "" FORCE)
  set(PNG_TESTS OFF CACHE BOOL "" FORCE)
  # PNG_TOOLS from 1.6.41 on, PNG_EXECUTABLES before.
  set(PNG_TOOLS OFF CACHE BOOL "" FORCE)
  set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
  set(SKIP_INSTALL_ALL ON)
  FetchContent_MakeAvailable(pilo_PNG)
  if(NOT TARGET PNG::PNG)
    add_library(PNG::PNG ALIAS png_static)
  endif()
  target_include_directories(png_static INTERFACE ${pilo_png_SOURCE_DIR} ${pilo_png_BINARY_DIR})
  set(PNG_FOUND TRUE)
endmacro()

macro(pilo_provide_jpeg)
  # libjpeg-turbo's CMake refuses to be a subdirectory: it is built apart, as an external
  # project on the same compiler (and NDK toolchain), and imported.
  if(NOT PILO_DEP_JPEG_SHA256)
    message(FATAL_ERROR "android_deps.cmake: no SHA-256 recorded for ${PILO_DEP_JPEG_URL}")
  endif()
  include(ExternalProject)
  set(jpeg_prefix ${CMAKE_BINARY_DIR}/pilo-jpeg)
  set(jpeg_args -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_PREFIX=${jpeg_prefix}
    -DCMAKE_INSTALL_LIBDIR=${jpeg_prefix}/lib -DCMAKE_INSTALL_INCLUDEDIR=${jpeg_prefix}/include
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
  foreach(passed CMAKE_TOOLCHAIN_FILE ANDROID_ABI ANDROID_PLATFORM ANDROID_NDK CMAKE_C_FLAGS)
    if(DEFINED ${passed})
      list(APPEND jpeg_args "-D${passed}=${${passed}}")
    endif()
  endforeach()
  ExternalProject_Add(pilo_jpeg_build URL ${PILO_DEP_JPEG_URL}
    URL_HASH SHA256=${PILO_DEP_JPEG_SHA256} DOWNLOAD_EXTRACT_TIMESTAMP ON
    PREFIX ${CMAKE_BINARY_DIR}/pilo-jpeg-build CMAKE_ARGS ${jpeg_args}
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
  set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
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
  # Release archives carry the generated sources; making them anew needs Python modules.
  set(GEN_FILES OFF CACHE BOOL "" FORCE)
  # Its warnings are its own, not to stop our build on a newer compiler.
  set(MBEDTLS_FATAL_WARNINGS OFF CACHE BOOL "" FORCE)
  set(USE_SHARED_MBEDTLS_LIBRARY OFF CACHE BOOL "" FORCE)
  set(USE_STATIC_MBEDTLS_LIBRARY ON CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_MBEDTLS)
  # What curl's FindMbedTLS looks for, pointing at the targets just made; the provider
  # also answers find_package(MbedTLS) with them.
  set(MBEDTLS_INCLUDE_DIRS ${pilo_mbedtls_SOURCE_DIR}/include)
  set(MBEDTLS_INCLUDE_DIR ${MBEDTLS_INCLUDE_DIRS})
  set(MBEDTLS_LIBRARY mbedtls)
  set(MBEDX509_LIBRARY mbedx509)
  set(MBEDCRYPTO_LIBRARY mbedcrypto)
  set(MBEDTLS_LIBRARIES mbedtls mbedx509 mbedcrypto)
  set(MBEDTLS_FOUND TRUE)
  pilo_declare(CURL)
  set(BUILD_CURL_EXE OFF CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
  set(CURL_USE_MBEDTLS ON CACHE BOOL "" FORCE)
  set(CURL_USE_OPENSSL OFF CACHE BOOL "" FORCE)
  set(CURL_USE_LIBPSL OFF CACHE BOOL "" FORCE)
  set(CURL_USE_LIBSSH2 OFF CACHE BOOL "" FORCE)
  set(CURL_USE_GSSAPI OFF CACHE BOOL "" FORCE)
  set(USE_LIBIDN2 OFF CACHE BOOL "" FORCE)
  set(USE_NGHTTP2 OFF CACHE BOOL "" FORCE)
  set(CURL_BROTLI OFF CACHE BOOL "" FORCE)
  set(CURL_ZSTD OFF CACHE BOOL "" FORCE)
  set(HTTP_ONLY ON CACHE BOOL "" FORCE)
  # Its exported targets would name the mbedTLS targets, which are exported nowhere.
  set(CURL_ENABLE_EXPORT_TARGET OFF CACHE BOOL "" FORCE)
  # No built-in bundle or folder of trusted certificates: Android has no such file, and
  # the app passes a bundle of the platform's own (TrustedCertificates.java).
  set(CURL_CA_BUNDLE "none" CACHE STRING "" FORCE)
  set(CURL_CA_PATH "none" CACHE STRING "" FORCE)
  set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(pilo_CURL)
  set(CURL_FOUND TRUE)
endmacro()

# A macro, so that the _FOUND variables land where find_package was called; its
# arguments are text, hence "${name}".
macro(pilo_dependency_provider method name)
  if("${name}" STREQUAL "PNG")
    if(NOT TARGET PNG::PNG)
      pilo_provide_png()
    endif()
    set(PNG_FOUND TRUE)
  elseif("${name}" STREQUAL "JPEG")
    if(NOT TARGET JPEG::JPEG)
      pilo_provide_jpeg()
    endif()
    set(JPEG_FOUND TRUE)
  elseif("${name}" STREQUAL "SQLite3")
    if(NOT TARGET SQLite::SQLite3)
      pilo_provide_sqlite()
    endif()
    set(SQLite3_FOUND TRUE)
  elseif("${name}" STREQUAL "tinyxml2")
    if(NOT TARGET tinyxml2::tinyxml2)
      pilo_provide_tinyxml2()
    endif()
    set(tinyxml2_FOUND TRUE)
  elseif("${name}" STREQUAL "CURL")
    if(NOT TARGET CURL::libcurl)
      pilo_provide_curl()
    endif()
    set(CURL_FOUND TRUE)
  elseif("${name}" STREQUAL "MbedTLS" AND TARGET mbedtls)
    # curl asking for the mbedTLS made just before it.
    set(MbedTLS_FOUND TRUE)
  endif()
  # Anything else (ZLIB from the NDK, Threads, JNI on a host) is found the usual way.
endmacro()

if(ANDROID OR PILO_DEPS_FROM_SOURCE)
  cmake_language(SET_DEPENDENCY_PROVIDER pilo_dependency_provider
    SUPPORTED_METHODS FIND_PACKAGE)
endif()
