# Builds one probe and checks the outcome: built when BUILDS is yes, else
# refused because HEADER was not found (and for no other reason).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} --config ${CONFIG}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(BUILDS)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be found, but the probe did not build:\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${HEADER} was found: the include path reaches a room above")
endif()
string(REGEX MATCH "${HEADER}['\"]?:? (No such file or directory|file not found)" missing "${output}")
if(NOT missing)
  message(FATAL_ERROR "the probe failed, but not for want of ${HEADER}:\n${output}")
endif()
