# Pages per minute of velloc-cli ocr (one process, the engine started once) against the tesseract command
# line (a process per page, OMP_THREAD_LIMIT=1) on the same ten pages; prints ours / command line.
add_executable(ocr_speed_bench ${CMAKE_CURRENT_LIST_DIR}/ocr_speed_bench.cpp)
set_target_properties(ocr_speed_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(ocr_speed_bench PRIVATE benchmark::benchmark)
add_dependencies(ocr_speed_bench velloc-cli)
target_compile_definitions(ocr_speed_bench PRIVATE
    VELLOC_PROGRAM_DIR="${VELLOC_PROGRAM_DIR}/"
    VELLOC_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata/")
