# Run by CPack (CPACK_PRE_BUILD_SCRIPTS of cmake/debian-package.cmake) on
# the staged /usr tree of the Debian package, before it is packed: the
# manual pages compressed with gzip -9n (no name or time stamp, so the same
# sources give the same bytes), the changelog compressed beside the copyright
# file in /usr/share/doc/talvorin, and modes as Debian's policy wants them:
# programs and folders 0755, every other file 0644.

set(usr ${CPACK_TEMPORARY_DIRECTORY}/usr)
if(NOT IS_DIRECTORY ${usr}/bin)
  message(FATAL_ERROR "no staged /usr/bin in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
find_program(gzip gzip REQUIRED)

set(docdir ${usr}/share/doc/talvorin)
file(COPY ${CPACK_TALVORIN_DEBIAN_COPYRIGHT} DESTINATION ${docdir})
file(COPY ${CPACK_TALVORIN_DEBIAN_CHANGELOG} DESTINATION ${docdir})
file(GLOB pages ${usr}/share/man/man1/*.1)
foreach(file IN LISTS pages ITEMS ${docdir}/changelog)
  execute_process(COMMAND ${gzip} -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES true ${usr}/*)
foreach(path IN LISTS files)
  if(IS_DIRECTORY ${path} OR path MATCHES "/usr/bin/")
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
