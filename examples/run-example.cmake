# Runs talvorin on the bundled horn patterns with the answers of
# answers.txt, writing horn.eps in the build folder (or the page named by
# -DPAGE=, such as horn.pdf), and renders an EPS page to horn.png with
# Ghostscript when it is installed (not with -DRENDER=OFF).
# TALVORIN is the command that runs the program: its path, after an emulator
# for a cross build.
if(NOT DEFINED PAGE)
  set(PAGE horn.eps)
endif()
execute_process(
  COMMAND ${TALVORIN} ${SOURCE_DIR}/examples/horn_E.txt ${SOURCE_DIR}/examples/horn_H.txt
          ${OUT_DIR}/${PAGE}
  INPUT_FILE ${SOURCE_DIR}/examples/answers.txt
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "talvorin ended with status ${status}")
endif()
message(STATUS "Page written to ${OUT_DIR}/${PAGE}")
if((DEFINED RENDER AND NOT RENDER) OR NOT PAGE STREQUAL "horn.eps")
  return()
endif()
find_program(GS gs)
if(GS)
  execute_process(
    COMMAND ${GS} -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r100
            -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile=${OUT_DIR}/horn.png ${OUT_DIR}/horn.eps
    RESULT_VARIABLE gs_status)
  if(gs_status EQUAL 0)
    message(STATUS "Page rendered to ${OUT_DIR}/horn.png")
  else()
    message(WARNING "Ghostscript could not render ${OUT_DIR}/horn.eps")
  endif()
else()
  message(STATUS "Ghostscript (gs) not found: no PNG rendered")
endif()
