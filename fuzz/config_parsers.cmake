# Configuration parsers: the program's configuration store (bytes as a file holds them) and the
# recognition engine's configuration file. The engine's parser is compiled in directly: it needs nothing
# of the engine library around it.
target_compile_options(velloc_app_core PRIVATE -fsanitize=fuzzer-no-link)
add_executable(fuzz_config_file ${CMAKE_CURRENT_LIST_DIR}/config_file_fuzzer.cpp)
target_link_libraries(fuzz_config_file PRIVATE velloc_app_core)
add_executable(fuzz_engine_config ${CMAKE_CURRENT_LIST_DIR}/engine_config_fuzzer.cpp
                                  ${CMAKE_SOURCE_DIR}/src/recognition/engine/engine_config.cpp)
target_include_directories(fuzz_engine_config PRIVATE ${CMAKE_SOURCE_DIR}/src/recognition/engine)
foreach(target fuzz_config_file fuzz_engine_config)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLOC_FUZZ_OUTPUT_DIR})
endforeach()
