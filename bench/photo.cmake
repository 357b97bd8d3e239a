# Straightening and trimming on the desk photos of the development set: quality table and speed against a
# JPEG decode + encode of the same photo (bench/README.md).
add_executable(photo_quality ${CMAKE_CURRENT_LIST_DIR}/photo_quality.cpp)
target_link_libraries(photo_quality PRIVATE velloc_capture_core velloc_image benchmark::benchmark)
target_compile_definitions(photo_quality PRIVATE
    VELLOC_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata/")
set_target_properties(photo_quality PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
