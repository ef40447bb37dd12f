# Shared compile settings for our own targets. Library targets from Debian stay untouched.
add_library(footfall_options INTERFACE)
target_compile_options(footfall_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(FOOTFALL_WERROR)
  target_compile_options(footfall_options INTERFACE -Werror)
endif()
# A unity build includes each source into a batch file, where GCC takes it for a header and warns
# of every class that uses a type from its anonymous namespace (and of coroutine frames).
if(CMAKE_UNITY_BUILD)
  target_compile_options(footfall_options INTERFACE -Wno-subobject-linkage)
endif()
if(FOOTFALL_SANITIZE)
  target_compile_options(footfall_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(footfall_options INTERFACE -fsanitize=address,undefined)
  # Sanitizer metadata makes each test executable a few hundred megabytes, most of it relocations
  # and debug sections; a fixed load address and compressed debug info halve the build tree.
  target_link_options(footfall_options INTERFACE -no-pie -Wl,--compress-debug-sections=zlib)
endif()

# footfall_module(NAME <target> SOURCES ... [DEPS ...])
# An engine or game module: a static library whose headers are included as "engine/<m>/X.h".
function(footfall_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE footfall_options)
endfunction()

# footfall_platform_sources(<list variable>)
# In the web build, each web/X.cpp beside a module's sources takes the place of its X.cpp (the
# desktop's take on that platform piece) and web-only ones are added; elsewhere web/ is left out.
function(footfall_platform_sources var)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  set(sources ${${var}})
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
  foreach(web_source ${web_sources})
    get_filename_component(name ${web_source} NAME)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  list(APPEND sources ${web_sources})
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# footfall_test(NAME <target> SOURCES ... [DEPS ...])
# A GoogleTest executable registered with CTest as one test.
function(footfall_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} footfall_test_support GTest::gmock footfall_options)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT "FOOTFALL_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
endfunction()

# footfall_bench(NAME <target> SOURCES ... [DEPS ...])
function(footfall_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark footfall_options)
  add_dependencies(benchmarks ${B_NAME})
endfunction()

# Developers working on one module can configure with -DFOOTFALL_ONLY="core;store" to leave out
# the folders of everything else (a half-written neighbour then cannot break their build).
set(FOOTFALL_ONLY "" CACHE STRING "If set, only folders whose path contains one of these names are added")
function(footfall_wanted path out)
  if(NOT FOOTFALL_ONLY)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(name ${FOOTFALL_ONLY})
    if(path MATCHES "(^|/)${name}(/|$)")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Adds every direct sub-folder of the current source dir that has a CMakeLists.txt.
function(footfall_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    footfall_wanted(${child} wanted)
    if(wanted AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
