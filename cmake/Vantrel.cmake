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

# vn_add_library(<name> SOURCES <files...> [DEPS <targets...>])
# One static library per source folder, with an explicit source list and precompiled Qt headers.
function(vn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src/platform/Pch.h")
  vn_rerun_moc_on_new_sources(${name} "${ARG_SOURCES}")
endfunction()

# vn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per library; its main runs every test class linked into it and is
# registered with CTest as one test.
function(vn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vn_testmain ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common/TestPch.h")
  vn_rerun_moc_on_new_sources(${name} "${ARG_SOURCES}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# vn_add_test_folder(<name> LIBS <targets...> [SOURCES <extra files...>])
# The test executable of one library: every tst_*.cpp in the calling folder.
function(vn_add_test_folder name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  vn_add_test(${name} SOURCES ${tests} ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()
