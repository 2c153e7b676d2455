# The Debian package: `cpack -G DEB` in the build folder (or `cmake --build --preset
# default --target package`). Runtime libraries come from the shared-library scan of
# the installed program, so they follow whatever the build linked against.
set(PILO_PACKAGE_MAINTAINER "Pilo developers <pilo@users.noreply.example.org>"
  CACHE STRING "Maintainer named in the Debian package: Name <address>")
# Build folders configured earlier cached the old default, which lintian refuses.
if(PILO_PACKAGE_MAINTAINER STREQUAL "Pilo developers <pilo@localhost>")
  set_property(CACHE PILO_PACKAGE_MAINTAINER PROPERTY VALUE
    "Pilo developers <pilo@users.noreply.example.org>")
endif()
# lintian refuses a package whose maintainer has no name or a host without a domain.
if(NOT PILO_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ .]+(\\.[^<>@ .]+)+>$")
  message(FATAL_ERROR "PILO_PACKAGE_MAINTAINER must read 'Name <user@host.domain>', "
    "not '${PILO_PACKAGE_MAINTAINER}'")
endif()
set(PILO_SCREENSHOT_URL "https://pilo.example.org/screenshots"
  CACHE STRING "Where docs/screenshots is published, for the AppStream metadata")
if(NOT PILO_SCREENSHOT_URL MATCHES "^https?://[^/ ]+(/[^ ]*[^/ ])?$")
  message(FATAL_ERROR "PILO_SCREENSHOT_URL must be an http(s) address without a "
    "trailing slash, not '${PILO_SCREENSHOT_URL}'")
endif()
# The AppStream id; software centres key ratings and history on it, so it never changes.
set(PILO_APP_ID org.example.pilo)

include(GNUInstallDirs)
set(pilo_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(pilo_packaging_out ${PROJECT_BINARY_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${pilo_packaging}/description.txt ${pilo_packaging}/pilo.metainfo.xml.in)

# One description, wrapped for the package, paragraphs for the metainfo.
file(READ ${pilo_packaging}/description.txt pilo_description)
string(STRIP "${pilo_description}" pilo_description)
string(REPLACE "&" "&amp;" pilo_description_xml "${pilo_description}")
string(REPLACE "<" "&lt;" pilo_description_xml "${pilo_description_xml}")
string(REPLACE ">" "&gt;" pilo_description_xml "${pilo_description_xml}")
string(REGEX REPLACE "\n[ \t]*\n" "@PARAGRAPH@" pilo_description_xml "${pilo_description_xml}")
string(REPLACE "\n" " " pilo_description_xml "${pilo_description_xml}")
string(REPLACE "@PARAGRAPH@" "</p>\n    <p>" pilo_description_xml "${pilo_description_xml}")
set(PILO_DESCRIPTION_XML "    <p>${pilo_description_xml}</p>")
configure_file(${pilo_packaging}/pilo.metainfo.xml.in
  ${pilo_packaging_out}/${PILO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pilo_packaging_out}/${PILO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian keeps games in /usr/games and the package follows it. A plain `cmake --install`
# keeps bin/ (apps/desktop), which is on the PATH of a ~/.local or /usr/local install
# where games/ is not. Only the package installs the "debian" component.
install(TARGETS pilo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
set(pilo_changelog ${pilo_packaging_out}/changelog.gz)
add_custom_command(OUTPUT ${pilo_changelog}
  COMMAND gzip -9nc ${pilo_packaging}/debian/changelog > ${pilo_changelog}
  DEPENDS ${pilo_packaging}/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(pilo_debian_changelog ALL DEPENDS ${pilo_changelog})
install(FILES ${pilo_packaging}/debian/copyright ${pilo_changelog}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pilo COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PILO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "${pilo_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# Everything a plain install puts in place except bin/, then the Debian-only files.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};pilo;Unspecified;/"
  "${PROJECT_BINARY_DIR};pilo;debian;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so the library scan does not see them. The transfers ask for
# protocols by name, which came in curl 7.85.
set(pilo_opened_at_run)
if(PILO_LOAD_CURL_AT_RUN)
  list(APPEND pilo_opened_at_run "libcurl4 (>= 7.85.0)")
endif()
if(PILO_LOAD_MIXER_AT_RUN)
  list(APPEND pilo_opened_at_run "libsdl2-mixer-2.0-0 (>= 2.6.0)")
endif()
list(JOIN pilo_opened_at_run ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
