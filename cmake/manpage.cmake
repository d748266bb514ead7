# Turns one scdoc source into a manual page and its gzip form:
#   cmake -DSCDOC=... -DGZIP=... -DSOURCE=x.1.scd -DPAGE=x.1 -P manpage.cmake
# Run as a script so that no shell redirection is needed in the build rule.
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_FILE "${PAGE}.tmp"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${PAGE}.tmp")
  message(FATAL_ERROR "scdoc failed on ${SOURCE}")
endif()
file(RENAME "${PAGE}.tmp" "${PAGE}")
set(INPUT "${PAGE}")
set(OUTPUT "${PAGE}.gz")
include("${CMAKE_CURRENT_LIST_DIR}/gzip.cmake")
