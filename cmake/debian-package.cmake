# The Debian package, made in the build folder by
#   cpack -G DEB        (or: cmake --build BUILD --target package)
# as talvorin_VERSION_amd64.deb: what cmake --install puts in /usr (the
# three programs, stripped; the manual pages, compressed; the user's guide,
# doc/ and examples/ in /usr/share/doc/talvorin; the bash completions),
# with Debian's copyright and changelog files, and the web page in
# /usr/share/talvorin/web when TALVORIN_WEB_DIR names a built page folder
# (build-wasm/web of the wasm preset). Its Depends are computed from the
# programs by dpkg-shlibdeps. .ci/parts/deb.sh builds and checks it.

set(TALVORIN_WEB_DIR "" CACHE PATH "A built web page folder (the wasm preset's build-wasm/web) to install in share/talvorin/web")
if(TALVORIN_WEB_DIR)
  if(NOT EXISTS ${TALVORIN_WEB_DIR}/index.html)
    message(FATAL_ERROR "TALVORIN_WEB_DIR ${TALVORIN_WEB_DIR} holds no built web page (index.html)")
  endif()
  # The page's files only, not the build's own beside them.
  install(DIRECTORY ${TALVORIN_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/talvorin/web
          FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.js" PATTERN "CMakeFiles" EXCLUDE)
endif()

# Debian's own files of the package's documentation folder.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(TALVORIN_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog)
set(TALVORIN_DEBIAN_COPYRIGHT ${CMAKE_SOURCE_DIR}/packaging/debian/copyright)

set(CPACK_PACKAGE_NAME talvorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KESTA")
set(CPACK_PACKAGE_CONTACT "KESTA <talvorin@kesta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "feed illumination of prime-focus parabolic dishes")
set(CPACK_PACKAGE_DESCRIPTION
    "TALVORIN tells how well a feed antenna illuminates a prime-focus parabolic
dish. From two radiation patterns of the feed (its E-plane and H-plane
cuts) and the diameters of dish and feed in wavelengths, talvorin prints
the f/D, edge illumination and efficiencies for dish half-angles from 20
to 90 degrees, and writes a page with a polar plot of the patterns and a
graph of the efficiencies, as EPS, PDF or SVG.
.
talvorin-nec makes the two pattern files from NEC-2 output (nec2c), and
talvorin-import from the far fields of openEMS, CST, FEKO, HFSS and GRASP.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # talvorin_1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# After the files are staged and before they are packed: the manual pages
# and the changelog compressed, the copyright file added, every file's mode
# as Debian's policy has it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian-staging.cmake)
set(CPACK_TALVORIN_DEBIAN_CHANGELOG ${TALVORIN_DEBIAN_CHANGELOG})
set(CPACK_TALVORIN_DEBIAN_COPYRIGHT ${TALVORIN_DEBIAN_COPYRIGHT})
include(CPack)
