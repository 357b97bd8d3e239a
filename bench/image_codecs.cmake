# JPEG codec against OpenCV's imdecode / imencode on one 4000 x 3000 photograph (from memory, one thread),
# and 100 thumbnails of 4000 x 3000 JPEG files against OpenCV's reduced decode; prints ours / OpenCV.
if(OpenCV_FOUND)
  add_executable(image_codecs_bench ${CMAKE_CURRENT_LIST_DIR}/image_codecs_bench.cpp)
  set_target_properties(image_codecs_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(image_codecs_bench PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(image_codecs_bench PRIVATE velloc_image benchmark::benchmark ${OpenCV_LIBS})
else()
  message(STATUS "OpenCV not found: image_codecs_bench is not built")
endif()
