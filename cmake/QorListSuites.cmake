# Run after a test executable is built: lists its GoogleTest suites and writes
# one CTest test per suite (a process per suite rather than per case, so the
# database engine and Qt start once for a suite's cases).
#   -D EXE=<test executable> -D TARGET=<name> -D OUT=<file to write>
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE rc
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
set(live FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    if(suite AND live)
      list(APPEND suites "${suite}")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(live FALSE)
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      set(suite "")
    endif()
  elseif(line MATCHES "^  ([^ ]+)")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      set(live TRUE)
    endif()
  endif()
endforeach()
if(suite AND live)
  list(APPEND suites "${suite}")
endif()

set(content "")
set(names "")
foreach(s IN LISTS suites)
  string(APPEND content "add_test([=[${TARGET}/${s}]=] [=[${EXE}]=] [=[--gtest_filter=${s}.*]=])\n")
  list(APPEND names "${TARGET}/${s}")
endforeach()
string(APPEND content "set(${TARGET}_SUITES [=[${names}]=])\n")
file(WRITE "${OUT}" "${content}")
