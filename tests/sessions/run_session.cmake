# Plays one session script with dialog-replay and compares what it prints
# with the expected dump, line by line. Run with cmake -P and:
#   REPLAY    the dialog-replay command, its words separated by | (e.g. wine|dialog-replay.exe)
#   BACKEND   the back end to play it on
#   SCRIPT    the session script
#   EXPECTED  its expected dump
#   TABLES    the folder of fixture tables
#   WORKDIR   a scratch folder, emptied first; the data files go there
#   BRINGS_DISPLAY  ON when REPLAY starts a display of its own if none is set
#   UPDATE    ON to write the dump instead of comparing (only after checking it by hand)
# Directives in the script's comments: "# seed: N" (default 1), "# tables:
# FILE..." (the files of TABLES to put in the working folder, or "none";
# default both), "# exit: N" (the status expected, default 0).
cmake_minimum_required(VERSION 3.25)

foreach(var REPLAY BACKEND SCRIPT EXPECTED TABLES WORKDIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_session.cmake: ${var} is not set")
  endif()
endforeach()

if(BACKEND STREQUAL "fltk" AND "$ENV{DISPLAY}" STREQUAL "" AND NOT BRINGS_DISPLAY)
  message(FATAL_ERROR "the fltk back end needs a display: set DISPLAY (./test starts an Xvfb)")
endif()

file(STRINGS "${SCRIPT}" directives REGEX "^[ \t]*#[ \t]*(seed|tables|exit):")
set(seed 1)
set(tables classxp.txt cvalue.txt)
set(expected_status 0)
foreach(line IN LISTS directives)
  string(REGEX REPLACE "^[ \t]*#[ \t]*([a-z]+):[ \t]*(.*)$" "\\1" key "${line}")
  string(REGEX REPLACE "^[ \t]*#[ \t]*([a-z]+):[ \t]*(.*)$" "\\2" value "${line}")
  string(STRIP "${value}" value)
  if(key STREQUAL "seed")
    set(seed "${value}")
  elseif(key STREQUAL "tables")
    separate_arguments(tables UNIX_COMMAND "${value}")
    if(tables STREQUAL "none")
      set(tables "")
    endif()
  elseif(key STREQUAL "exit")
    set(expected_status "${value}")
  endif()
endforeach()

string(REPLACE "|" ";" replay_command "${REPLAY}")

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
foreach(table IN LISTS tables)
  file(COPY "${TABLES}/${table}" DESTINATION "${WORKDIR}")
endforeach()
# The script goes beside the tables under a plain name, so a program that
# sees the file system through another path scheme (Wine) finds it too.
file(COPY_FILE "${SCRIPT}" "${WORKDIR}/session.script")

execute_process(
  COMMAND ${replay_command} --seed ${seed} --backend ${BACKEND} session.script
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
# A Windows program may end its lines with CR LF.
string(REPLACE "\r\n" "\n" actual "${actual}")
file(WRITE "${WORKDIR}/actual.dump" "${actual}")

if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "dialog-replay ended with ${status}, expected ${expected_status}\n${errors}")
endif()
if(UPDATE)
  file(WRITE "${EXPECTED}" "${actual}")
  message(STATUS "wrote ${EXPECTED}")
  return()
endif()

file(READ "${EXPECTED}" wanted)
string(REPLACE "\r\n" "\n" wanted "${wanted}")
if(actual STREQUAL wanted)
  return()
endif()

# Point at the first dump that differs, and where in it.
string(REPLACE ";" "\\;" actual_escaped "${actual}")
string(REPLACE ";" "\\;" wanted_escaped "${wanted}")
string(REPLACE "\n" ";" actual_lines "${actual_escaped}")
string(REPLACE "\n" ";" wanted_lines "${wanted_escaped}")
list(LENGTH actual_lines actual_count)
list(LENGTH wanted_lines wanted_count)
set(report "the dumps differ from ${EXPECTED} (actual: ${WORKDIR}/actual.dump)")
math(EXPR last "${wanted_count} - 1")
if(actual_count GREATER wanted_count)
  math(EXPR last "${actual_count} - 1")
endif()
foreach(k RANGE ${last})
  set(a "")
  set(w "")
  if(k LESS actual_count)
    list(GET actual_lines ${k} a)
  endif()
  if(k LESS wanted_count)
    list(GET wanted_lines ${k} w)
  endif()
  if(NOT a STREQUAL w)
    string(LENGTH "${a}" a_length)
    string(LENGTH "${w}" w_length)
    set(at 0)
    while(at LESS a_length AND at LESS w_length)
      string(SUBSTRING "${a}" ${at} 1 ca)
      string(SUBSTRING "${w}" ${at} 1 cw)
      if(NOT ca STREQUAL cw)
        break()
      endif()
      math(EXPR at "${at} + 1")
    endwhile()
    set(from 0)
    if(at GREATER 60)
      math(EXPR from "${at} - 60")
    endif()
    string(SUBSTRING "${a}" ${from} 160 a_part)
    string(SUBSTRING "${w}" ${from} 160 w_part)
    math(EXPR line_number "${k} + 1")
    string(APPEND report "\ndump line ${line_number}, from character ${from}:"
           "\n  expected: ${w_part}\n  actual:   ${a_part}")
    break()
  endif()
endforeach()
message(FATAL_ERROR "${report}")
