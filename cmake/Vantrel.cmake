# Helpers shared by every library and test executable.

# Automatic moc does not notice a source added to an existing build tree, so a file that includes
# its own .moc fails to compile there. When the source list changed since the last configure,
# removing the moc timestamp makes it run again.
function(vn_rerun_moc_on_new_sources name sources)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}.sources")
  set(old "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" old)
  endif()
  if(NOT old STREQUAL "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    file(WRITE "${stamp}" "${sources}")
  endif()
endfunction()

# One precompiled header (src/platform/Pch.h) for every library and test executable: a header per
# target took longer to build than it saved. Its owner has nothing else to compile, so every target
# can start as soon as the header is made.
function(vn_use_shared_pch name)
  if(NOT TARGET vn_pch)
    set(source "${CMAKE_BINARY_DIR}/vn_pch.cpp")
    if(NOT EXISTS "${source}")
      file(WRITE "${source}" "// Owner of the shared precompiled header.\n")
    endif()
    add_library(vn_pch OBJECT "${source}")
    target_link_libraries(vn_pch PRIVATE Qt6::Core)
    target_precompile_headers(vn_pch PRIVATE "${PROJECT_SOURCE_DIR}/src/platform/Pch.h")
  endif()
  target_precompile_headers(${name} REUSE_FROM vn_pch)
  # Each source includes the moc output of its own header at its end, so the moc code is compiled
  # in the target's unity batch and the file automoc adds is empty: loading the precompiled header
  # for it alone would cost more than a second.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
                              TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The test build (scripts/test sets CMAKE_UNITY_BUILD) compiles each library and test executable
# in unity batches, so the headers are read once per batch instead of once per file. Names at file
# scope (anonymous namespaces, static functions, file constants, using-directives) must therefore
# be unique within a library, and each file still includes what it uses: the program build
# (scripts/run) compiles file by file.
set(VN_UNITY_BATCH_SIZE 0)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch, a test class defined in an included source and holding a helper of that source's
  # anonymous namespace looks like a class visible to other files; it is not.
  add_compile_options(-Wno-subobject-linkage)
endif()

# vn_add_library(<name> SOURCES <files...> [DEPS <targets...>])
# One static library per source folder, with an explicit source list and precompiled Qt headers.
# A library in a folder named "ui" (or listed in VN_WIDGET_LIBRARY_FOLDERS) may use Qt Widgets;
# every other one is a logic library and is checked to use none (vn_check_logic_libraries and the
# test logic_libraries_without_widgets).
function(vn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vn_use_shared_pch(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH_SIZE})
  vn_rerun_moc_on_new_sources(${name} "${ARG_SOURCES}")
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(leaf "${folder}" NAME)
  if(leaf STREQUAL "ui" OR folder IN_LIST VN_WIDGET_LIBRARY_FOLDERS)
    set_property(GLOBAL APPEND PROPERTY VN_WIDGET_LIBRARIES ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY VN_LOGIC_LIBRARIES ${name})
  endif()
endfunction()

# Every target that `target` links, directly or through others (imported Qt targets included).
function(vn_linked_targets target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${current} ${property})
      if(value)
        string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+|vn_[A-Za-z0-9_]+" names "${value}")
        list(APPEND queue ${names})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when a logic library links Qt Widgets, itself or through a library it
# uses, so that a widget header included there cannot compile.
function(vn_check_logic_libraries)
  get_property(logic GLOBAL PROPERTY VN_LOGIC_LIBRARIES)
  foreach(library IN LISTS logic)
    vn_linked_targets(${library} linked)
    foreach(widgets Qt6::Widgets Qt::Widgets)
      if(widgets IN_LIST linked)
        message(FATAL_ERROR "${library} is a logic library but links Qt Widgets. Windows, dialogs "
                            "and controls belong in a ui library (a folder named \"ui\").")
      endif()
    endforeach()
  endforeach()
endfunction()

# vn_add_test(<name> SOURCES <files...> LIBS <targets...> [PER_CLASS] [SHARDS <Class>=<n>...])
# One test executable; its main runs every test class linked into it and is
# registered with CTest as one test, or with PER_CLASS as one test per class ("<name>.<Class>",
# run as "<name> <Class>"), so that the classes of a long executable spread over the cores. A class
# named in SHARDS is split into n tests ("<name>.<Class>.<k>of<n>"), each running every n-th of its
# test functions.
function(vn_add_test name)
  cmake_parse_arguments(ARG "PER_CLASS" "" "SOURCES;LIBS;SHARDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vn_testmain ${ARG_LIBS})
  vn_use_shared_pch(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH_SIZE})
  vn_rerun_moc_on_new_sources(${name} "${ARG_SOURCES}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(entries "")
  if(ARG_PER_CLASS)
    vn_test_classes(classes ${ARG_SOURCES})
    if(NOT classes)
      message(FATAL_ERROR "${name}: no VN_TEST_CLASS found in its sources")
    endif()
    foreach(class IN LISTS classes)
      set(shards 1)
      foreach(spec IN LISTS ARG_SHARDS)
        if(spec MATCHES "^${class}=([0-9]+)$")
          set(shards ${CMAKE_MATCH_1})
        endif()
      endforeach()
      if(shards GREATER 1)
        foreach(k RANGE 1 ${shards})
          add_test(NAME ${name}.${class}.${k}of${shards} COMMAND ${name} ${class}@${k}/${shards})
          list(APPEND entries ${name}.${class}.${k}of${shards})
        endforeach()
      else()
        add_test(NAME ${name}.${class} COMMAND ${name} ${class})
        list(APPEND entries ${name}.${class})
      endif()
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(entries ${name})
  endif()
  # A crashing test fails at once instead of waiting for a debugger to print its stack.
  set_tests_properties(${entries} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_DISABLE_STACK_DUMP=1"
                                             TIMEOUT 600)
endfunction()

# vn_test_classes(<out> <files...>): the classes the files register with VN_TEST_CLASS. Each file
# is a configure dependency, so a class added to a file that exists already gets its own test too.
function(vn_test_classes out)
  set(classes "")
  foreach(file IN LISTS ARGN)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(STRINGS "${path}" lines REGEX "^[ \t]*VN_TEST_CLASS\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*VN_TEST_CLASS\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${line}")
      list(APPEND classes ${class})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES classes)
  set(${out} ${classes} PARENT_SCOPE)
endfunction()

# vn_add_test_folder(<name> LIBS <targets...> [SOURCES <extra files...>] [PER_CLASS]
#                    [SHARDS <Class>=<n>...])
# The test executable of one top folder: every tst_*.cpp in the calling folder and the folders
# below it. One executable per top folder rather than per library: each executable compiles the
# Qt Test, Qt Widgets and library headers again and links every library again.
function(vn_add_test_folder name)
  cmake_parse_arguments(ARG "PER_CLASS" "" "SOURCES;LIBS;SHARDS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  set(per_class "")
  if(ARG_PER_CLASS)
    set(per_class PER_CLASS)
  endif()
  vn_add_test(${name} SOURCES ${tests} ${ARG_SOURCES} LIBS ${ARG_LIBS} ${per_class}
              SHARDS ${ARG_SHARDS})
endfunction()

# vn_use_own_moc(<folder>): every target of the folder and the folders below it that runs moc runs
# it through the wrapper that keeps to our own include folders (see the top CMakeLists.txt).
function(vn_use_own_moc folder)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${CMAKE_BINARY_DIR}/moc-own-includes.sh")
    endif()
  endforeach()
  get_property(folders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    vn_use_own_moc("${sub}")
  endforeach()
endfunction()
