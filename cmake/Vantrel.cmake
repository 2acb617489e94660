# Helpers shared by every library and test executable.

# vn_add_library(<name> SOURCES <files...> [DEPS <targets...>])
# One static library per source folder, with an explicit source list and precompiled Qt headers.
function(vn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src/platform/Pch.h")
endfunction()

# vn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per library; its main runs every test class linked into it and is
# registered with CTest as one test.
function(vn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vn_testmain ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common/TestPch.h")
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
