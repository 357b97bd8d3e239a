# Image operations against OpenCV on one 4000 x 3000 photograph, single thread; prints ours / OpenCV.
if(OpenCV_FOUND)
  add_executable(image_ops_bench ${CMAKE_CURRENT_LIST_DIR}/image_ops_bench.cpp)
  set_target_properties(image_ops_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(image_ops_bench PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(image_ops_bench PRIVATE velloc_image benchmark::benchmark ${OpenCV_LIBS})
  target_compile_definitions(image_ops_bench PRIVATE
      VELLOC_BENCH_PHOTO="${CMAKE_SOURCE_DIR}/../shared/testdata/photos/photo_01.jpg")
else()
  message(STATUS "OpenCV not found: image_ops_bench is not built")
endif()
