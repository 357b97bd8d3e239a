# velloc-cli image as a whole process against OpenCV's in-process load + operation + save on a 36 MB BMP.
if(OpenCV_FOUND AND TARGET velloc-cli)
  add_executable(image_cli_bench ${CMAKE_CURRENT_LIST_DIR}/image_cli_bench.cpp)
  set_target_properties(image_cli_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(image_cli_bench PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(image_cli_bench PRIVATE ${OpenCV_LIBS})
  target_compile_definitions(image_cli_bench PRIVATE VELLOC_CLI="$<TARGET_FILE:velloc-cli>"
      VELLOC_BENCH_PHOTO="${CMAKE_SOURCE_DIR}/../shared/testdata/photos/photo_01.jpg")
  add_dependencies(image_cli_bench velloc-cli)
else()
  message(STATUS "OpenCV not found: image_cli_bench is not built")
endif()
