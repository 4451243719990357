# Writes OUT with the source tree's git commit (FW_GIT_COMMIT, empty when the
# tree is no git checkout or git is missing), and touches it only when that
# changes, so a build after a new commit says so and an unchanged one
# recompiles nothing. Called at every build with SOURCE_DIR and OUT.
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  endif()
endif()
set(text "#pragma once\n#define FW_GIT_COMMIT \"${commit}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
