# Shared build helpers: one static library per layer, sources picked up from
# the layer's folder so that adding a unit needs no CMake edit.

set(QOR_WARNINGS -Wall -Wextra)

# qor_layer(<target> [QT] DEPS <libs...>): library from every .cpp in the
# current source folder (not recursing into sub-folders that are layers of
# their own). QT runs moc and uic over it (widgets with signals, .ui forms).
function(qor_layer target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${target} STATIC ${srcs} ${hdrs} ${forms} ${ARG_EXTRA_SOURCES})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QOR_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# qor_tests(<target> [QT] DEPS <libs...> [PROPERTIES <ctest properties...>]):
# one GoogleTest executable from every .cpp in the current folder; each test
# suite becomes a CTest test (listed after the build, see QorListSuites.cmake).
# QT runs moc over the tests (test helpers with signals or slots).
function(qor_tests target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${srcs})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  # Line tables are enough to place a failure; full debug information of the
  # test macros doubles their compile time.
  # In a unity batch a fixture from an unnamed namespace counts as coming from
  # a header, which GCC would warn about for every test using it.
  target_compile_options(${target} PRIVATE ${QOR_WARNINGS} $<$<CONFIG:RelWithDebInfo>:-g1>
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qor_testsupport GTest::gtest GTest::gmock)

  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${target}>" -D "TARGET=${target}"
            -D "OUT=${suites_file}" -P "${CMAKE_SOURCE_DIR}/cmake/QorListSuites.cmake"
    BYPRODUCTS "${suites_file}"
    VERBATIM)
  # Property values are written quoted, so a value may hold a list.
  set(props_text [=[ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"]=])
  set(is_name TRUE)
  foreach(word IN LISTS ARG_PROPERTIES)
    if(is_name)
      string(APPEND props_text " ${word}")
      set(is_name FALSE)
    else()
      string(APPEND props_text " \"${word}\"")
      set(is_name TRUE)
    endif()
  endforeach()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "  if(${target}_SUITES)\n"
    "    set_tests_properties(\${${target}_SUITES} PROPERTIES ${props_text})\n"
    "  endif()\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
