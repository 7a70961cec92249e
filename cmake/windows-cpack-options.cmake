# Read by cpack for each generator of the Windows build (the
# CPACK_PROJECT_CONFIG_FILE of cmake/windows-package.cmake): the installer
# is talvorin-VERSION-setup.exe and holds the staged files as they are; the
# ZIP keeps its name and its top folder.
if(CPACK_GENERATOR MATCHES "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "talvorin-${CPACK_PACKAGE_VERSION}-setup")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
