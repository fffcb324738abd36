# Shared build helpers: one static library per layer, sources picked up from
# the layer's folder so that adding a unit needs no CMake edit.

set(QOR_WARNINGS -Wall -Wextra)

# Compile options of the test executables. Line tables are enough to place a
# failure; full debug information of the test macros doubles their compile
# time. In a unity batch a fixture from an unnamed namespace counts as coming
# from a header, which GCC would warn about for every test using it.
set(QOR_TEST_OPTIONS ${QOR_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(QOR_DEBUG_INFO)
  list(APPEND QOR_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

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
  target_compile_options(${target} PRIVATE ${QOR_TEST_OPTIONS})
  set_property(TARGET ${target} PROPERTY QOR_PCH_KIND tests)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qor_testsupport GTest::gtest GTest::gmock)

  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${target}>" -D "TARGET=${target}"
            -D "OUT=${suites_file}" -P "${CMAKE_SOURCE_DIR}/cmake/QorListSuites.cmake"
    BYPRODUCTS "${suites_file}"
    VERBATIM)
  # Property values are written quoted, so a value may hold a list. The
  # suites of an executable with the suite databases copy the one CTest
  # builds first (tests/CMakeLists.txt).
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if("qor_testsupport_schema" IN_LIST ARG_DEPS AND QOR_SCHEMA_TEMPLATE)
    string(APPEND environment ";QOR_TEST_SCHEMA_TEMPLATE=${QOR_SCHEMA_TEMPLATE}")
    list(APPEND ARG_PROPERTIES FIXTURES_REQUIRED qor_schema_template)
  endif()
  set(props_text "ENVIRONMENT \"${environment}\"")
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

# Precompiled headers. Nearly every unit parses the same standard, Qt and
# GoogleTest headers, eight sources to a unity batch or one; three small
# targets compile them once: the Qt Core layers' set, the widget layers' set
# and the tests' set. Every library, test and benchmark reuses the set of its
# kind (qor_precompiled_headers, called once every target exists). GCC takes a
# precompiled header only where the flags that matter agree (-fPIC, -O, the
# kind of debug information), which holds within a kind; -Winvalid-pch shows
# a header it refused. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without
# them, as when checking that a source includes what it uses.
set(QOR_PCH_CORE
    <algorithm> <chrono> <cstdint> <cstdio> <cstdlib> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <utility> <vector>
    <QByteArray> <QDateTime> <QObject> <QString> <QStringList> <QVariant>)
set(QOR_PCH_WIDGETS ${QOR_PCH_CORE}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QHBoxLayout> <QHeaderView>
    <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter> <QPlainTextEdit> <QPointer>
    <QPushButton> <QRadioButton> <QStyle> <QTabWidget> <QTableView> <QTimer> <QToolButton> <QTreeWidget>
    <QVBoxLayout> <QWidget>)
set(QOR_PCH_TESTS ${QOR_PCH_WIDGETS} <gtest/gtest.h>)

# Walks the link libraries of `item` (and theirs) for the Qt module that
# decides its set: "widgets" when it reaches Qt6::Widgets, else "core" when
# it reaches Qt6::Core, else empty.
function(qor_pch_kind_of item out)
  set(seen "")
  set(queue ${item})
  set(kind "")
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(kind widgets)
      break()
    elseif(current STREQUAL "Qt6::Core")
      set(kind core)
    endif()
    if(TARGET ${current})
      get_target_property(type ${current} TYPE)
      set(libs "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND libs ${direct})
        endif()
      endif()
      get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND libs ${iface})
      endif()
      foreach(lib IN LISTS libs)
        # $<LINK_ONLY:x> and the like: the name inside.
        string(REGEX REPLACE "^\\$<[A-Z_]+:([^>]+)>$" "\\1" lib "${lib}")
        if(NOT lib MATCHES "^\\$<" AND NOT lib IN_LIST seen)
          list(APPEND queue ${lib})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

function(qor_pch_targets_of dir out)
  get_directory_property(found DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qor_pch_targets_of(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qor_precompiled_headers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  set(stub "${CMAKE_BINARY_DIR}/qor_pch_stub.cpp")
  file(CONFIGURE OUTPUT "${stub}" CONTENT "// The precompiled headers' own unit.\n")
  add_library(qor_pch_core OBJECT "${stub}")
  target_link_libraries(qor_pch_core PRIVATE Qt6::Core)
  target_compile_options(qor_pch_core PRIVATE ${QOR_WARNINGS})
  target_precompile_headers(qor_pch_core PRIVATE ${QOR_PCH_CORE})
  add_library(qor_pch_widgets OBJECT "${stub}")
  target_link_libraries(qor_pch_widgets PRIVATE Qt6::Widgets)
  target_compile_options(qor_pch_widgets PRIVATE ${QOR_WARNINGS})
  target_precompile_headers(qor_pch_widgets PRIVATE ${QOR_PCH_WIDGETS})
  set(providers qor_pch_core qor_pch_widgets)
  if(TARGET GTest::gtest)
    add_library(qor_pch_tests OBJECT "${stub}")
    target_link_libraries(qor_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
    target_compile_options(qor_pch_tests PRIVATE ${QOR_TEST_OPTIONS})
    target_precompile_headers(qor_pch_tests PRIVATE ${QOR_PCH_TESTS})
    list(APPEND providers qor_pch_tests)
  endif()
  set_target_properties(${providers} PROPERTIES UNITY_BUILD OFF)

  qor_pch_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target IN_LIST providers OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    get_target_property(kind ${target} QOR_PCH_KIND)
    if(NOT kind OR NOT TARGET qor_pch_${kind})
      qor_pch_kind_of(${target} kind)
    endif()
    if(kind)
      target_precompile_headers(${target} REUSE_FROM qor_pch_${kind})
    endif()
  endforeach()
endfunction()
