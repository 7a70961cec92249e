# Checks the Windows ZIP as a user gets it: unzips it into WORK_DIR, checks
# that it holds what the README promises, that talvorin.exe needs no DLL
# beside it, and runs the README's Windows example in the unzipped folder
# (through the emulator), comparing its console and page with what they must
# be. With Ghostscript, the bundled page is rendered and compared pixel for
# pixel with the README's picture.
#   cmake -DZIP=... -DWORK_DIR=... -DSOURCE_DIR=... -DOBJDUMP=... \
#         "-DEMULATOR=wine-run.sh;wine64;prefix" -P check-windows-package.cmake

foreach(var ZIP WORK_DIR SOURCE_DIR OBJDUMP)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unzip ${ZIP}")
endif()
# One folder at the top, named as the ZIP.
get_filename_component(folder_name ${ZIP} NAME)
string(REGEX REPLACE "\\.zip$" "" folder_name "${folder_name}")
set(dir ${WORK_DIR}/${folder_name})
if(NOT IS_DIRECTORY ${dir})
  message(FATAL_ERROR "${ZIP} does not unpack into ${folder_name}/")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

# What a Windows user needs side by side: the program, the README, the
# manual page as text, the example patterns with their answers, the page.
foreach(name talvorin.exe talvorin-nec.exe talvorin-import.exe README.md talvorin.txt talvorin-nec.txt
             talvorin-import.txt horn_E.txt horn_H.txt answers.txt horn.eps horn.pdf doc/horn.png doc/refusals.md
             doc/simulators.md doc/fields.md nec/dipole_reflector.out)
  if(NOT EXISTS ${dir}/${name})
    fail("missing: ${name}")
  endif()
endforeach()
# The PDF page is one that a PDF viewer opens: its header and its end mark.
if(EXISTS ${dir}/horn.pdf)
  file(READ ${dir}/horn.pdf pdf_head LIMIT 8)
  file(SIZE ${dir}/horn.pdf pdf_size)
  math(EXPR tail_at "${pdf_size} - 7")
  file(READ ${dir}/horn.pdf pdf_tail OFFSET ${tail_at})
  string(FIND "${pdf_tail}" "%%EOF" eof_at)
  if(NOT pdf_head MATCHES "^%PDF-1[.]4" OR eof_at EQUAL -1)
    fail("horn.pdf is not a complete PDF file")
  endif()
endif()

# The README is the user's guide: every section of the source README but
# building from source, installing the build and the browser build, and no
# build command.
if(EXISTS ${dir}/README.md)
  file(READ ${dir}/README.md guide)
  file(STRINGS ${SOURCE_DIR}/README.md headings REGEX "^## ")
  foreach(heading IN LISTS headings)
    string(FIND "${guide}" "\n${heading}\n" at)
    if(heading MATCHES "^## (Set-up|Installing|In the browser)$")
      if(NOT at EQUAL -1)
        fail("README.md holds the developer section \"${heading}\"")
      endif()
    elseif(at EQUAL -1)
      fail("README.md lacks the section \"${heading}\"")
    endif()
  endforeach()
  string(FIND "${guide}" "cmake --" build_command)
  if(NOT build_command EQUAL -1)
    fail("README.md holds a build command")
  endif()
endif()
file(GLOB_RECURSE dlls RELATIVE ${dir} ${dir}/*.dll ${dir}/*.DLL)
if(dlls)
  fail("DLLs beside the program: ${dlls}")
endif()

# The manual pages are plain text: no overstriking, no escape sequences.
string(ASCII 8 backspace)
string(ASCII 27 escape)
foreach(page talvorin talvorin-nec talvorin-import)
  file(READ ${dir}/${page}.txt manual)
  string(FIND "${manual}" "${backspace}" backspace_at)
  string(FIND "${manual}" "${escape}" escape_at)
  if(NOT backspace_at EQUAL -1 OR NOT escape_at EQUAL -1)
    fail("${page}.txt holds backspaces or escape sequences")
  endif()
  string(TOUPPER "${page}" title)
  if(NOT manual MATCHES "${title}\\(1\\)" OR NOT manual MATCHES "SYNOPSIS")
    fail("${page}.txt is not the manual page")
  endif()
endforeach()

# The programs import only from DLLs that every Windows has: the kernel and
# the system's C runtime. The C++ and GCC runtimes are linked in.
foreach(program talvorin.exe talvorin-nec.exe talvorin-import.exe)
  execute_process(COMMAND ${OBJDUMP} -p ${dir}/${program} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  if(NOT imports)
    fail("no imports found in ${program}")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt|advapi32|user32|ntdll|ucrtbase|api-ms-win-.*)\\.dll$")
      fail("${program} needs ${dll}, which a bare Windows lacks")
    endif()
  endforeach()
endforeach()

# The README's example, in the unzipped folder:
#   talvorin.exe horn_E.txt horn_H.txt horn.eps < answers.txt
# It writes horn.eps over the bundled one, as it does for a user.
file(COPY_FILE ${dir}/horn.eps ${WORK_DIR}/bundled.eps)
execute_process(
  COMMAND ${EMULATOR} ${dir}/talvorin.exe horn_E.txt horn_H.txt horn.eps
  WORKING_DIRECTORY ${dir}
  INPUT_FILE ${dir}/answers.txt
  OUTPUT_FILE ${WORK_DIR}/console.txt
  ERROR_FILE ${WORK_DIR}/errors.txt
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("the example ended with status ${status}")
endif()

# Text mode: every line ends in CR-LF, and with LF the bytes are those of
# the Linux program. (file(READ) drops the CR of a CR-LF; the HEX form keeps
# every byte.)
function(text_mode_check what path wanted_lf)
  file(READ ${path} raw HEX)
  file(READ ${path} lf)
  string(REPLACE "\n" "\r\n" wanted_crlf "${wanted_lf}")
  string(HEX "${wanted_crlf}" wanted_hex)
  if(NOT raw STREQUAL wanted_hex)
    if(lf STREQUAL wanted_lf)
      set(failures "${failures}  ${what}: not every line ends in CR-LF\n" PARENT_SCOPE)
    else()
      set(failures "${failures}  ${what}: not what it must be (see ${path})\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

file(READ ${SOURCE_DIR}/tests/expected/table_horn_examples.txt wanted_console)
text_mode_check("console of the example" ${WORK_DIR}/console.txt "${wanted_console}")
text_mode_check("errors of the example" ${WORK_DIR}/errors.txt "3 files specified \n")
file(READ ${WORK_DIR}/bundled.eps bundled_lf)
text_mode_check("bundled page" ${WORK_DIR}/bundled.eps "${bundled_lf}")
text_mode_check("page of the example" ${dir}/horn.eps "${bundled_lf}")

# The NEC-2 converter on its bundled output gives the bundled pattern files.
execute_process(
  COMMAND ${EMULATOR} ${dir}/talvorin-nec.exe dipole_reflector.out ${WORK_DIR}/nec_E.txt ${WORK_DIR}/nec_H.txt
  WORKING_DIRECTORY ${dir}/nec
  OUTPUT_FILE ${WORK_DIR}/nec-console.txt
  ERROR_FILE ${WORK_DIR}/nec-errors.txt
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("talvorin-nec.exe ended with status ${status}")
endif()
foreach(plane E H)
  file(READ ${dir}/nec/dipole_reflector_${plane}.txt wanted)
  text_mode_check("talvorin-nec's ${plane}-plane file" ${WORK_DIR}/nec_${plane}.txt "${wanted}")
endforeach()

# The page as a picture: rendered as the README's picture was, pixel for
# pixel the same.
find_program(GS gs)
if(GS)
  execute_process(
    COMMAND ${GS} -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r100
            -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile=${WORK_DIR}/bundled.png ${WORK_DIR}/bundled.eps
    RESULT_VARIABLE status ERROR_VARIABLE gs_errors)
  if(NOT status EQUAL 0 OR gs_errors)
    fail("Ghostscript cannot render the bundled page: ${gs_errors}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/bundled.png ${SOURCE_DIR}/doc/horn.png
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      fail("the bundled page does not render as doc/horn.png")
    endif()
  endif()
else()
  message(STATUS "Ghostscript (gs) not found: the page is not rendered")
endif()

if(failures)
  message(FATAL_ERROR "${ZIP}:\n${failures}")
endif()
message(STATUS "${ZIP}: contents, imports and the example as a user runs it are right")
