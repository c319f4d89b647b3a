# qirt_library(<name> [DEPS <cmake targets>...] [PKG <pkg-config modules>...])
#
# Builds libs/<name> as the static library qirt_<name> (alias qirt::<name>) from
# src/*.cpp with include/ as its public headers, and, when tests are on, the
# test executable qirt_<name>_tests from tests/*.cpp registered with CTest.
# Tests see QIRT_SOURCE_DIR (the repository) and QIRT_FONTS_DIR (assets/fonts).
find_package(PkgConfig REQUIRED)

function(qirt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  set(target qirt_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  add_library(qirt::${name} ALIAS ${target})
  if(sources)
    set(scope PUBLIC)
  else()
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_PKG)
    pkg_check_modules(${target}_pkg REQUIRED IMPORTED_TARGET ${ARG_PKG})
    target_link_libraries(${target} ${scope} PkgConfig::${target}_pkg)
  endif()

  if(QIRT_BUILD_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      add_executable(${target}_tests ${tests})
      target_link_libraries(${target}_tests PRIVATE ${target} GTest::gmock GTest::gtest_main)
      target_compile_definitions(${target}_tests PRIVATE
        QIRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QIRT_FONTS_DIR="${PROJECT_SOURCE_DIR}/assets/fonts")
      gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${name} ENVIRONMENT QIRT_LOOPBACK_ONLY=1)
    endif()
  endif()
endfunction()
