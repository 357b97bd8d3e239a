# The capture road of one photograph (frame file, load, straighten, trim, JPEG save) against a plain JPEG
# encode of the same frame; and the live view drawing the virtual camera in a real window (bench/README.md).
if(TARGET velloc_capture_camera)
  add_executable(capture_road_bench ${CMAKE_CURRENT_LIST_DIR}/capture_road_bench.cpp)
  target_include_directories(capture_road_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(capture_road_bench PRIVATE velloc_capture_camera benchmark::benchmark)
  target_compile_definitions(capture_road_bench PRIVATE VELLOC_PROGRAM_DIR="${VELLOC_PROGRAM_DIR}/")
  set_target_properties(capture_road_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
