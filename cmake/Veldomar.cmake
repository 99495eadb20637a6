# Helpers shared by the folder CMakeLists files.

# veldomar_whole_folder_unit(<target>): with the unity build on, every .cpp of the target is
# compiled in one unit (CMake leaves out a file with compile options of its own, which compiles
# alone). A folder's files therefore share one file scope, so no two of them may define one name
# there, and any grouping of them builds: a file added, removed or renamed changes nothing but the
# unit's list, and a clash of two names fails the build at once, the compiler naming both places.
function(veldomar_whole_folder_unit target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 0)
endfunction()

# veldomar_library(<target> SOURCES <files...> [DEPS <targets...>] [GUI])
# A static library of one src/ folder. GUI libraries are skipped when the build has no GUI.
# With VELDOMAR_UNITY its sources are compiled as one unit (see veldomar_whole_folder_unit), so
# that the headers they share are parsed once.
function(veldomar_library target)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_GUI AND NOT VELDOMAR_WITH_GUI)
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  if(VELDOMAR_UNITY)
    veldomar_whole_folder_unit(${target})
  endif()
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
# With VELDOMAR_TEST_UNITY the sources are compiled as one unit (see veldomar_whole_folder_unit),
# so that the headers and GoogleTest's templates they share are compiled once.
function(veldomar_test target)
  cmake_parse_arguments(ARG "GUI" "LABELS" "SOURCES;DEPS" ${ARGN})
  if(ARG_GUI AND NOT VELDOMAR_WITH_GUI)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELDOMAR_PCH_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY VELDOMAR_PCH_TESTS ${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${VELDOMAR_TEST_FLAGS_LIST})
  if(VELDOMAR_TEST_UNITY)
    veldomar_whole_folder_unit(${target})
  endif()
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
  # The slow tests start first, so that on a machine of few cores none of them starts last and
  # runs on alone while the other cores wait.
  # ctest's limit only ends a test that hangs: a slow sweep, minutes of one core when the machine
  # is quiet, may take many times that on a busy one (the several-countries list took over 600 s
  # with a busy loop beside it on each core), so the slow label's limit is an hour.
  set(cost 1)
  set(timeout 600)
  if(ARG_LABELS STREQUAL "slow")
    set(cost 1000)
    set(timeout 3600)
  endif()
  # Tests that list, search or open the machine's serial lines run one at a time: a search opens
  # every line it lists, and a line another test holds is not free, so side by side they would
  # see each other's lines come and go.
  set(serial_suites "SilentSearch.*:ReceiverLinkTest.*:SerialPair.*:SerialPort*.*:GpsDialog.*:GpsWindows.*:GpsSessionTest.*:GpsHandOver.*")
  gtest_discover_tests(${target}
    TEST_FILTER "-${serial_suites}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout} LABELS "${labels}" COST ${cost})
  gtest_discover_tests(${target}
    TEST_FILTER "${serial_suites}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout} LABELS "${labels}" COST ${cost} RESOURCE_LOCK machine_serial_lines)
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

# Whether target links any of the given targets, directly or through the targets it links.
function(veldomar_links_any target result)
  set(seen)
  set(queue ${target})
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ARGN)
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

# Whether target links Qt Widgets; whether it links any of Qt.
function(veldomar_links_widgets target result)
  veldomar_links_any(${target} found Qt6::Widgets)
  set(${result} ${found} PARENT_SCOPE)
endfunction()
function(veldomar_links_qt target result)
  veldomar_links_any(${target} found Qt6::Core Qt6::Gui Qt6::Widgets)
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# veldomar_precompiled_headers(): with VELDOMAR_PCH, every library and test that links Qt Widgets
# parses the common Qt headers once, and every test GoogleTest's. Called once all targets exist.
# A precompiled header is some 170 MB and a quarter of a minute of compiling, so targets of the same
# kind share one, made by a small target of their kind that waits for nothing else: one for the
# Qt Widgets libraries, one for the Qt Widgets tests, one for the tests without Qt. A target whose
# compiler flags match none of these (a test on QtCore alone) makes its own. GCC checks that a
# shared header fits each user (-Winvalid-pch, which CMake passes) and warns where it does not.
function(veldomar_precompiled_headers)
  if(NOT VELDOMAR_PCH)
    return()
  endif()
  set(qt_headers <QApplication> <QWidget> <QObject> <QString> <QPointer> <QTimer> <QEvent> <QKeyEvent>
      <QMouseEvent> <QPainter> <QImage> <QPixmap> <QFont> <QFontMetrics> <string> <vector> <memory> <functional>)
  # The donors define the least: a macro defined where a header was made must be defined alike
  # wherever it is used, while one its user adds (QT_SVG_LIB, the data folder) is harmless as long as
  # the precompiled headers never test it.
  set(qt_libraries Qt6::Widgets)
  set(donor_source ${PROJECT_BINARY_DIR}/veldomar_pch_donor.cpp)
  file(CONFIGURE OUTPUT ${donor_source} CONTENT "// Makes a shared precompiled header; compiles to nothing.\n")
  # A donor holds no class for moc: without AUTOMOC it is spared moc's scan and the empty file moc's
  # step adds, which would load the header it has just made (some seconds each, in every build).
  set(CMAKE_AUTOMOC OFF)
  if(VELDOMAR_WITH_GUI)
    add_library(vdm_pch_qt OBJECT ${donor_source})
    target_link_libraries(vdm_pch_qt PRIVATE ${qt_libraries})
    target_precompile_headers(vdm_pch_qt PRIVATE ${qt_headers})
  endif()
  if(VELDOMAR_TESTS)
    add_library(vdm_pch_test OBJECT ${donor_source})
    target_link_libraries(vdm_pch_test PRIVATE GTest::gtest)
    target_precompile_headers(vdm_pch_test PRIVATE <gtest/gtest.h>)
    # A shared header fits only code compiled as it was: the tests' own flags.
    target_compile_options(vdm_pch_test PRIVATE ${VELDOMAR_TEST_FLAGS_LIST})
    if(VELDOMAR_WITH_GUI)
      add_library(vdm_pch_qt_test OBJECT ${donor_source})
      target_link_libraries(vdm_pch_qt_test PRIVATE ${qt_libraries} GTest::gtest)
      target_precompile_headers(vdm_pch_qt_test PRIVATE ${qt_headers} <gtest/gtest.h>)
      target_compile_options(vdm_pch_qt_test PRIVATE ${VELDOMAR_TEST_FLAGS_LIST})
    endif()
  endif()

  get_property(targets GLOBAL PROPERTY VELDOMAR_PCH_TARGETS)
  get_property(tests GLOBAL PROPERTY VELDOMAR_PCH_TESTS)
  # GCC 12 does not carry the "#pragma GCC diagnostic" state of a header into a precompiled header.
  # libstdc++ switches these three warnings off in <bits/char_traits.h>, whose inlined copies give
  # false positives for a string built with operator+; read from a precompiled header that switch
  # is lost and every such expression warns. They are switched off as the library does, only in
  # targets that use a precompiled header; the header check, which uses none, still checks them in
  # the code the headers hold.
  set(lost_library_pragmas)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(lost_library_pragmas -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  foreach(target IN LISTS targets)
    veldomar_links_widgets(${target} widgets)
    veldomar_links_qt(${target} qt)
    set(is_test FALSE)
    if(target IN_LIST tests)
      set(is_test TRUE)
    endif()
    if(widgets AND is_test)
      target_precompile_headers(${target} REUSE_FROM vdm_pch_qt_test)
    elseif(widgets)
      target_precompile_headers(${target} REUSE_FROM vdm_pch_qt)
    elseif(is_test AND NOT qt)
      target_precompile_headers(${target} REUSE_FROM vdm_pch_test)
    elseif(is_test)
      # QtCore makes the code position-independent, which a header made without it does not fit.
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    else()
      continue()
    endif()
    target_compile_options(${target} PRIVATE ${lost_library_pragmas})
    # The file AUTOMOC adds to a target holds nothing where no header of the target's folder
    # declares a class for moc (all but a few), and would load the precompiled header for nothing:
    # some four seconds for each of sixty targets. The few whose headers do hold their moc output
    # there, Qt's headers and their own, and load it (a third less than parsing them).
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(folder ${target} SOURCE_DIR)
    file(GLOB headers ${folder}/*.h)
    set(moc_output FALSE)
    foreach(header IN LISTS headers)
      file(STRINGS ${header} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(declared)
        set(moc_output TRUE)
        break()
      endif()
    endforeach()
    if(automoc AND NOT moc_output)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# The libraries of the project that target links, directly or through the libraries it links.
function(veldomar_linked_libraries target result)
  get_property(ours GLOBAL PROPERTY VELDOMAR_PCH_TARGETS)
  set(seen)
  set(found)
  get_target_property(queue ${target} LINK_LIBRARIES)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ours)
      list(APPEND found ${current})
      get_target_property(links ${current} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# veldomar_all_headers(): with the unity build, every library and test program also compiles a
# file that includes every header of its own folder and of the folders of all the libraries it
# links (the test program of the started program, which links them all, the shared test helpers
# of tests/support/ and tests/ as well). With the folder's unit, that file puts every class, inline function and inline
# variable the program may hold in front of the compiler at once, so two definitions of one of
# them in one namespace, which the linker would otherwise merge without a word and run one of,
# fail as a redefinition naming both places. Called once all targets exist.
function(veldomar_all_headers)
  if(NOT VELDOMAR_TWIN_CHECK)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VELDOMAR_PCH_TARGETS)
  foreach(target IN LISTS targets)
    # Only in a unit with the target's own files does the file see them all; a build without the
    # unity options (the fuzz targets') is spared the extra file.
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    veldomar_linked_libraries(${target} libraries)
    set(headers)
    foreach(owner IN LISTS target libraries)
      get_target_property(folder ${owner} SOURCE_DIR)
      file(GLOB found CONFIGURE_DEPENDS ${folder}/*.h)
      list(APPEND headers ${found})
    endforeach()
    if(target STREQUAL "test_program")
      file(GLOB shared CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)
      list(APPEND headers ${shared})
    endif()
    list(REMOVE_DUPLICATES headers)
    list(SORT headers)
    set(content "// Every header ${target} may hold, at once: a class, inline function or inline variable\n")
    string(APPEND content "// defined twice in one namespace fails here as a redefinition (cmake/Veldomar.cmake).\n")
    foreach(header IN LISTS headers)
      string(APPEND content "#include \"${header}\"\n")
    endforeach()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(source ${binary_dir}/${target}_all_headers.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "${content}")
    target_sources(${target} PRIVATE ${source})
  endforeach()
endfunction()

# veldomar_header_check(): with VELDOMAR_HEADER_CHECK, every header of a library or test folder is
# compiled alone, in a file that includes nothing else, without precompiled headers and without
# the unity build, so that a header missing an include of its own fails the build that CI and the
# README share, not a user's other configuration. Called once all targets exist. The files only
# parse: no optimisation, no debug information.
function(veldomar_header_check)
  if(NOT VELDOMAR_HEADER_CHECK)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VELDOMAR_PCH_TARGETS)
  set(check_root ${PROJECT_BINARY_DIR}/header_check)
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    file(GLOB headers ${folder}/*.h)
    # The shared test helpers are checked with the test program that links every library.
    if(target STREQUAL "test_program")
      file(GLOB shared ${PROJECT_SOURCE_DIR}/tests/support/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)
      list(APPEND headers ${shared})
    endif()
    if(NOT headers)
      continue()
    endif()
    set(sources)
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
      string(REGEX REPLACE "[/.]" "_" stem ${relative})
      set(source ${check_root}/${stem}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
      list(APPEND sources ${source})
    endforeach()
    add_library(${target}_headers OBJECT ${sources})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      # A test's own headers see what its sources see: its libraries, GoogleTest and its definitions.
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(definitions ${target} COMPILE_DEFINITIONS)
      get_target_property(includes ${target} INCLUDE_DIRECTORIES)
      target_link_libraries(${target}_headers PRIVATE ${links})
      if(definitions)
        target_compile_definitions(${target}_headers PRIVATE ${definitions})
      endif()
      if(includes)
        target_include_directories(${target}_headers PRIVATE ${includes})
      endif()
      target_include_directories(${target}_headers PRIVATE ${folder} ${PROJECT_SOURCE_DIR}/tests)
    else()
      target_link_libraries(${target}_headers PRIVATE ${target})
    endif()
    set_target_properties(${target}_headers PROPERTIES DISABLE_PRECOMPILE_HEADERS ON UNITY_BUILD OFF AUTOMOC OFF)
    target_compile_options(${target}_headers PRIVATE -O0 -g0)
  endforeach()
endfunction()

# The folders of src/ and tests/ that CMake has processed so far, nested ones included.
function(veldomar_processed_folders result)
  set(found)
  set(queue ${PROJECT_SOURCE_DIR})
  while(queue)
    list(POP_FRONT queue current)
    list(APPEND found ${current})
    get_property(subdirectories DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
    list(APPEND queue ${subdirectories})
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The folders, sorted, that hold a file matching `pattern` (below the project, any depth); the
# build is configured again when such a file comes or goes.
function(veldomar_folders_holding result pattern)
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
  set(folders)
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# veldomar_add_remaining_folders(<src|tests>): adds every folder under the top folder that holds a
# CMakeLists.txt and that no add_subdirectory has added yet, in the order their paths sort (a
# parent before its children, so that a parent that adds a child itself still may). A folder is
# thus built because it is there, not because a list or its parent names it.
function(veldomar_add_remaining_folders top)
  veldomar_folders_holding(folders ${top}/*/CMakeLists.txt)
  foreach(folder IN LISTS folders)
    veldomar_processed_folders(processed)
    if(NOT folder IN_LIST processed)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# veldomar_fail_on(<list variable>): fails the configuration with the problems of the list, one a
# line, when there are any.
macro(veldomar_fail_on problems_var)
  if(${problems_var})
    string(REPLACE ";" "\n" shown_problems "${${problems_var}}")
    message(FATAL_ERROR "${shown_problems}")
  endif()
endmacro()

# veldomar_no_unbuilt_sources(): a folder of src/ or tests/ that holds a .cpp file and no
# CMakeLists.txt is built by nothing (the folder CMakeLists files take the .cpp files of their own
# folder only); it fails the configuration, naming the folder and its files. src/ itself holds
# main.cpp, which the top CMakeLists.txt builds.
function(veldomar_no_unbuilt_sources)
  set(problems)
  foreach(top src tests)
    veldomar_folders_holding(folders ${top}/*.cpp)
    foreach(folder IN LISTS folders)
      if(folder STREQUAL "${PROJECT_SOURCE_DIR}/src" OR EXISTS ${folder}/CMakeLists.txt)
        continue()
      endif()
      file(GLOB orphans RELATIVE ${folder} ${folder}/*.cpp)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${folder})
      string(REPLACE ";" ", " orphans "${orphans}")
      list(APPEND problems "${shown}/ holds ${orphans} but no CMakeLists.txt: nothing builds them (give the folder a CMakeLists.txt, or move the files into a folder that has one)")
    endforeach()
  endforeach()
  veldomar_fail_on(problems)
endfunction()

# veldomar_every_source_built(<folder> <directory>): every .cpp file directly in <folder> (relative
# to the project) is a source of a target that <directory>'s CMakeLists.txt defines, or the
# configuration fails naming the file: a file beside src/main.cpp or in bench/ that nothing
# compiles would otherwise lie there unseen. Called once all targets exist.
function(veldomar_every_source_built folder directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(built)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${directory})
      list(APPEND built ${absolute})
    endforeach()
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  set(problems)
  foreach(file IN LISTS files)
    if(NOT file IN_LIST built)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
      list(APPEND problems "${shown} is compiled by no target of ${folder}/: ${ARGN}")
    endif()
  endforeach()
  veldomar_fail_on(problems)
endfunction()
