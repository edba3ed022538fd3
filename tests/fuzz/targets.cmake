# libFuzzer targets, built only in the fuzz build (tests/fuzz/run configures it with clang and
# TB_FUZZ=ON, which compiles everything with -fsanitize=fuzzer-no-link,address,undefined).
# Each fuzz_<name>.cpp is one target; `fuzz_targets` builds them all.
file(GLOB tb_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
add_custom_target(fuzz_targets)
foreach(source ${tb_fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE tb_game tb_desktop tb_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
endforeach()
