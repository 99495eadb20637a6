# Helpers shared by the folder CMakeLists files.

# veldomar_library(<target> SOURCES <files...> [DEPS <targets...>] [GUI])
# A static library of one src/ folder. GUI libraries are skipped when the build has no GUI.
function(veldomar_library target)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_GUI AND NOT VELDOMAR_WITH_GUI)
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELDOMAR_PCH_TARGETS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PUBLIC VELDOMAR_DATA_DIR="${VELDOMAR_DATA_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# veldomar_test(<target> SOURCES <files...> [DEPS <targets...>] [GUI] [LABELS <label>])
# One GoogleTest executable; every test case becomes a ctest test. GUI tests run
# on Qt's offscreen platform, so no display is needed. LABELS gives another ctest label (e.g. "slow").
function(veldomar_test target)
  cmake_parse_arguments(ARG "GUI" "LABELS" "SOURCES;DEPS" ${ARGN})
  if(ARG_GUI AND NOT VELDOMAR_WITH_GUI)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELDOMAR_PCH_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY VELDOMAR_PCH_TESTS ${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VELDOMAR_FIXTURES_DIR="${VELDOMAR_FIXTURES_DIR}"
    VELDOMAR_DATA_DIR="${VELDOMAR_DATA_DIR}")
  set(env "QT_QPA_PLATFORM=offscreen")
  # GUI tests carry the label "gui": the sanitizer run checks them without leak detection, since
  # the desktop's font and platform libraries keep memory until the process ends.
  set(labels "core")
  if(ARG_GUI)
    set(labels "gui")
  endif()
  # Discovered tests take one label value: a label of its own (e.g. "slow") replaces "core", and
  # joins "gui" as "gui_slow", which the label patterns "gui" and "slow" both still select.
  if(ARG_LABELS AND ARG_GUI)
    set(labels "gui_${ARG_LABELS}")
  elseif(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  # Tests that list, search or open the machine's serial lines run one at a time: a search opens
  # every line it lists, and a line another test holds is not free, so side by side they would
  # see each other's lines come and go.
  set(serial_suites "SilentSearch.*:ReceiverLinkTest.*:SerialPair.*:SerialPort*.*:GpsDialog.*:GpsWindows.*:GpsSessionTest.*:GpsHandOver.*")
  gtest_discover_tests(${target}
    TEST_FILTER "-${serial_suites}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS "${labels}")
  gtest_discover_tests(${target}
    TEST_FILTER "${serial_suites}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS "${labels}" RESOURCE_LOCK machine_serial_lines)
endfunction()

# veldomar_fuzz(<name> SOURCES <files...> [DEPS <targets...>])
# A libFuzzer target fuzz_<name>; CI runs it briefly on fuzz/corpus/<name>.
function(veldomar_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# veldomar_folder_library(<target> [DEPS <targets...>] [GUI])
# A library of every .cpp in the calling folder, so that parallel work on one
# folder does not fight over a source list.
function(veldomar_folder_library target)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(ARG_GUI)
    veldomar_library(${target} GUI SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    veldomar_library(${target} SOURCES ${sources} DEPS ${ARG_DEPS})
  endif()
endfunction()

# veldomar_folder_test(<target> [DEPS <targets...>] [GUI] [LABELS <label>])
# One test executable of every .cpp in the calling folder.
function(veldomar_folder_test target)
  cmake_parse_arguments(ARG "GUI" "LABELS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Without the GUI a test on a GUI library is left out; with it, a missing target is an error,
  # so a misspelt dependency never drops a test silently.
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      if(VELDOMAR_WITH_GUI)
        message(FATAL_ERROR "${target}: no target ${dep}")
      endif()
      return()
    endif()
  endforeach()
  if(ARG_GUI)
    veldomar_test(${target} GUI SOURCES ${sources} DEPS ${ARG_DEPS} LABELS ${ARG_LABELS})
  else()
    veldomar_test(${target} SOURCES ${sources} DEPS ${ARG_DEPS} LABELS ${ARG_LABELS})
  endif()
endfunction()

# Whether target links Qt Widgets, directly or through the targets it links.
function(veldomar_links_widgets target result)
  set(seen)
  set(queue ${target})
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# veldomar_precompiled_headers(): with VELDOMAR_PCH, every library and test that links Qt Widgets
# parses the common Qt headers once, and every test GoogleTest's. Called once all targets exist.
function(veldomar_precompiled_headers)
  if(NOT VELDOMAR_PCH)
    return()
  endif()
  set(qt_headers <QApplication> <QWidget> <QObject> <QString> <QPointer> <QTimer> <QEvent> <QKeyEvent>
      <QMouseEvent> <QPainter> <QImage> <QPixmap> <QFont> <QFontMetrics> <string> <vector> <memory> <functional>)
  get_property(targets GLOBAL PROPERTY VELDOMAR_PCH_TARGETS)
  get_property(tests GLOBAL PROPERTY VELDOMAR_PCH_TESTS)
  # GCC 12 does not carry the "#pragma GCC diagnostic" state of a header into a precompiled header.
  # libstdc++ switches these three warnings off in <bits/char_traits.h>, whose inlined copies give
  # false positives for a string built with operator+; read from a precompiled header that switch
  # is lost and every such expression warns. They are switched off as the library does, only in
  # targets that use a precompiled header; a build without one (the README's) still checks them.
  set(lost_library_pragmas)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(lost_library_pragmas -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  foreach(target IN LISTS targets)
    set(headers)
    veldomar_links_widgets(${target} widgets)
    if(widgets)
      list(APPEND headers ${qt_headers})
    endif()
    if(target IN_LIST tests)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${headers})
      target_compile_options(${target} PRIVATE ${lost_library_pragmas})
    endif()
  endforeach()
endfunction()
