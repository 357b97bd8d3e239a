# Image decoders: one target per format code (bmp 1, jpeg 3, png 4, tiff 6, detect 0), decoding from memory.
# The decoder libraries get coverage instrumentation too, so that libFuzzer sees their branches.
target_compile_options(velloc_image PRIVATE -fsanitize=fuzzer-no-link)
foreach(pair bmp:1 jpeg:3 png:4 tiff:6 detect:0)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 code)
  add_executable(fuzz_image_${name} ${CMAKE_CURRENT_LIST_DIR}/image_decode_fuzzer.cpp)
  target_compile_definitions(fuzz_image_${name} PRIVATE VELLOC_FUZZ_FORMAT=${code})
  target_compile_options(fuzz_image_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_image_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_image_${name} PRIVATE velloc_image)
  set_target_properties(fuzz_image_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLOC_FUZZ_OUTPUT_DIR})
endforeach()
# Writes the generated seeds (make-seed-corpus.sh runs it).
add_executable(fuzz_seed_writer ${CMAKE_CURRENT_LIST_DIR}/seed_writer.cpp)
target_link_libraries(fuzz_seed_writer PRIVATE velloc_image JPEG::JPEG TIFF::TIFF)
set_target_properties(fuzz_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLOC_FUZZ_OUTPUT_DIR})
