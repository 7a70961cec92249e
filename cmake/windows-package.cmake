# What a Windows user downloads: one ZIP with a folder holding talvorin.exe,
# talvorin-nec.exe and talvorin-import.exe (without openEMS's HDF5 files:
# MinGW has no HDF5), the user's guide (README.md), the manual pages as plain
# text (talvorin.txt, talvorin-nec.txt, talvorin-import.txt), the example
# patterns with their answers
# file and the example page (EPS and PDF), all side by side so that in the unzipped folder
#   talvorin.exe horn_E.txt horn_H.txt horn.eps < answers.txt
# runs the README's example; the NEC-2 examples are in nec\.
#   cmake --preset windows && cmake --build --preset windows --target package

install(TARGETS talvorin talvorin-nec talvorin-import RUNTIME DESTINATION .)
# The README as the user's guide of a ready-made program: without the
# sections on building from source and installing (cmake/user-guide.cmake).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/user-guide/README.md
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md -DOUT=${CMAKE_BINARY_DIR}/user-guide/README.md
          -P ${CMAKE_SOURCE_DIR}/cmake/user-guide.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/user-guide.cmake
  VERBATIM)
add_custom_target(user_guide ALL DEPENDS ${CMAKE_BINARY_DIR}/user-guide/README.md)
install(FILES ${CMAKE_BINARY_DIR}/user-guide/README.md DESTINATION .)
install(FILES doc/horn.png doc/refusals.md doc/simulators.md doc/fields.md DESTINATION doc)  # named by the README
file(GLOB example_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.txt)
install(FILES ${example_files} examples/make_examples.py DESTINATION .)
file(GLOB nec_example_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/nec/*)
install(FILES ${nec_example_files} DESTINATION nec)

# The manual pages as text, formatted by groff at build time from doc/:
# plain ASCII, no overstriking or escape sequences.
find_program(TALVORIN_GROFF groff)
if(TALVORIN_GROFF)
  foreach(page talvorin talvorin-nec talvorin-import)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${page}.txt
      COMMAND ${TALVORIN_GROFF} -man -Tascii -P-cbou ${CMAKE_SOURCE_DIR}/doc/${page}.1
              > ${CMAKE_BINARY_DIR}/${page}.txt
      DEPENDS ${CMAKE_SOURCE_DIR}/doc/${page}.1
      VERBATIM)
    install(FILES ${CMAKE_BINARY_DIR}/${page}.txt DESTINATION .)
  endforeach()
  add_custom_target(manual_text ALL DEPENDS ${CMAKE_BINARY_DIR}/talvorin.txt ${CMAKE_BINARY_DIR}/talvorin-nec.txt
                                         ${CMAKE_BINARY_DIR}/talvorin-import.txt)
else()
  message(WARNING "groff not found: the package will lack the manual page as text "
                  "(Debian: apt-get install groff-base)")
endif()

# The example page, written by the Windows program itself (text mode, CR-LF)
# when the build can run it.
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/horn.eps
    COMMAND ${CMAKE_COMMAND} "-DTALVORIN=${talvorin_command}"
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${CMAKE_BINARY_DIR} -DRENDER=OFF
            -P ${CMAKE_SOURCE_DIR}/examples/run-example.cmake
    DEPENDS talvorin ${CMAKE_SOURCE_DIR}/examples/horn_E.txt ${CMAKE_SOURCE_DIR}/examples/horn_H.txt
            ${CMAKE_SOURCE_DIR}/examples/answers.txt
    VERBATIM)
  # The same page as a PDF, which Windows opens without further programs.
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/horn.pdf
    COMMAND ${CMAKE_COMMAND} "-DTALVORIN=${talvorin_command}"
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${CMAKE_BINARY_DIR} -DPAGE=horn.pdf
            -P ${CMAKE_SOURCE_DIR}/examples/run-example.cmake
    DEPENDS talvorin ${CMAKE_SOURCE_DIR}/examples/horn_E.txt ${CMAKE_SOURCE_DIR}/examples/horn_H.txt
            ${CMAKE_SOURCE_DIR}/examples/answers.txt
    VERBATIM)
  add_custom_target(example_page ALL DEPENDS ${CMAKE_BINARY_DIR}/horn.eps ${CMAKE_BINARY_DIR}/horn.pdf)
  install(FILES ${CMAKE_BINARY_DIR}/horn.eps ${CMAKE_BINARY_DIR}/horn.pdf DESTINATION .)
else()
  message(WARNING "No emulator to run talvorin.exe: the package will lack the example page")
endif()

# The installer (cpack -G NSIS, with Debian's nsis package's makensis):
# cmake/nsis/NSIS.template.in, with the lists of what it installs where and
# removes again written here from the same files as the ZIP's: the
# programs, the guide and the manual pages beside them, doc\, and the
# examples in examples\ and examples\nec\.
set(nsis_top talvorin.exe talvorin-nec.exe talvorin-import.exe README.md)
if(TALVORIN_GROFF)
  list(APPEND nsis_top talvorin.txt talvorin-nec.txt talvorin-import.txt)
endif()
set(nsis_doc horn.png refusals.md simulators.md fields.md)
set(nsis_examples make_examples.py)
foreach(file IN LISTS example_files)
  get_filename_component(name ${file} NAME)
  list(APPEND nsis_examples ${name})
endforeach()
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND nsis_examples horn.eps horn.pdf)
endif()
set(nsis_nec)
foreach(file IN LISTS nec_example_files)
  get_filename_component(name ${file} NAME)
  list(APPEND nsis_nec ${name})
endforeach()
set(nsis_install "")
set(nsis_delete "")
foreach(group IN ITEMS top doc examples nec)
  if(group STREQUAL "top")
    set(from "")
    set(to "")
  elseif(group STREQUAL "doc")
    set(from "/doc")
    set(to "\\doc")
  elseif(group STREQUAL "examples")
    set(from "")
    set(to "\\examples")
  else()
    set(from "/nec")
    set(to "\\examples\\nec")
  endif()
  string(APPEND nsis_install "  SetOutPath \"$INSTDIR${to}\"\n")
  foreach(name IN LISTS nsis_${group})
    string(APPEND nsis_install "  File \"\${INST_DIR}${from}/${name}\"\n")
    string(APPEND nsis_delete "  Delete \"$INSTDIR${to}\\${name}\"\n")
  endforeach()
endforeach()
# Written as files that the installer's script includes, so that no list
# or escape of CMake's stands between these lines and makensis.
file(WRITE ${CMAKE_BINARY_DIR}/nsis/install-files.nsh "${nsis_install}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis/delete-files.nsh "${nsis_delete}")
set(CPACK_TALVORIN_NSIS_LISTS ${CMAKE_BINARY_DIR}/nsis)
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake/nsis)
set(CPACK_NSIS_PACKAGE_NAME "TALVORIN ${PROJECT_VERSION}")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME talvorin)
set(CPACK_PACKAGE_VENDOR "TALVORIN")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dish efficiency from feed radiation patterns")
set(package_file_name talvorin-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_FILE_NAME ${package_file_name})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/windows-cpack-options.cmake)
include(CPack)

# The ZIP, made again in a folder of its own, checked as a user gets it:
# contents, no DLL needed beside the program, and the README's example run
# in the unzipped folder (cmake/check-windows-package.cmake).
if(BUILD_TESTING AND CMAKE_CROSSCOMPILING_EMULATOR AND TALVORIN_GROFF)
  set(package_test_dir ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME windows_package.zip_is_made
           COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${package_test_dir})
  set_tests_properties(windows_package.zip_is_made PROPERTIES FIXTURES_SETUP windows_zip)
  add_test(NAME windows_package.holds_what_a_user_needs_and_runs_the_example
           COMMAND ${CMAKE_COMMAND} -DZIP=${package_test_dir}/${package_file_name}.zip
                   -DWORK_DIR=${package_test_dir}/unzipped -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                   -DOBJDUMP=${CMAKE_OBJDUMP} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check-windows-package.cmake)
  set_tests_properties(windows_package.holds_what_a_user_needs_and_runs_the_example
                       PROPERTIES FIXTURES_REQUIRED windows_zip)
endif()
