# Writes the README as a user of a ready-made program reads it: without the
# sections on building from source, installing the build and building the
# web page, which the Windows ZIP's user has no use for.
#   cmake -DREADME=README.md -DOUT=build/README.md -P user-guide.cmake
# A section named here that the README lacks is an error, so that renaming
# one cannot quietly put it back into the ZIP.
set(developer_sections "Set-up" "In the browser" "Installing")

file(READ ${README} text)
foreach(heading IN LISTS developer_sections)
  string(FIND "${text}" "\n## ${heading}\n" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "${README} has no section \"## ${heading}\"")
  endif()
  math(EXPR after_heading "${begin} + 4")
  string(SUBSTRING "${text}" ${after_heading} -1 rest)
  string(FIND "${rest}" "\n## " next)
  string(SUBSTRING "${text}" 0 ${begin} before)
  if(next EQUAL -1)
    set(text "${before}\n")
  else()
    string(SUBSTRING "${rest}" ${next} -1 after)
    set(text "${before}${after}")
  endif()
endforeach()
file(WRITE ${OUT} "${text}")
