# kx_fuzz_harness(name CORPUS dir LIBS ... [INCLUDES ...]): the libFuzzer target <name> from
# <name>.cpp when KX_FUZZ is on; otherwise, with the tests, <name>_replay: the same harness under
# a plain main() that feeds it every file of the corpus folder, so that a found case stays fixed.
# tests/CMakeLists.txt registers one test per replay (global property KX_FUZZ_REPLAYS).
function(kx_fuzz_harness name)
  cmake_parse_arguments(A "" "CORPUS" "LIBS;INCLUDES" ${ARGN})
  if(KX_FUZZ)
    add_executable(${name} ${name}.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(t ${name})
  elseif(KX_BUILD_TESTS)
    set(t ${name}_replay)
    add_executable(${t} ${name}.cpp ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    set_property(GLOBAL APPEND PROPERTY KX_FUZZ_REPLAYS "${t}=${A_CORPUS}")
  else()
    return()
  endif()
  target_link_libraries(${t} PRIVATE ${A_LIBS})
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR} ${A_INCLUDES})
endfunction()
