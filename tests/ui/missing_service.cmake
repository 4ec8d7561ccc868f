# Compiles missing_service.cpp whole, which must succeed, then once with each
# of its COUNT members left out, each of which must fail for the class being
# abstract, not for some other error.
# -DCXX=compiler -DSOURCE_DIR=checkout -DFIXTURE=missing_service.cpp -DCOUNT=n
set(compile ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${SOURCE_DIR} ${FIXTURE})

execute_process(COMMAND ${compile} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the whole back end does not compile:\n${errors}")
endif()

foreach(member RANGE 1 ${COUNT})
  execute_process(COMMAND ${compile} -DLEAVE_OUT=${member}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(status EQUAL 0)
    message(FATAL_ERROR "a back end without member ${member} compiles")
  endif()
  if(NOT "${output}${errors}" MATCHES "abstract")
    message(FATAL_ERROR "without member ${member} the build fails, but not for a missing "
                        "member:\n${output}${errors}")
  endif()
endforeach()
