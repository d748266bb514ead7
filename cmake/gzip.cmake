# Compresses one file the way Debian wants its documentation:
#   cmake -DGZIP=... -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
# -n leaves out the name and time stamp, so the result depends on the content only.
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.tmp"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
