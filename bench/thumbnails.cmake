# Thumbnail strip rendering: 100 thumbnails of 4000 x 3000 JPEG photographs, ours (header read + DCT
# scaled decode + cell drawing) against OpenCV's reduced decode, in the same run.
if(OpenCV_FOUND)
  add_executable(bench_thumbnails ${CMAKE_CURRENT_LIST_DIR}/thumbnails.cpp)
  set_target_properties(bench_thumbnails PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(bench_thumbnails PRIVATE velloc_document_core velloc_image benchmark::benchmark
                                                 ${OpenCV_LIBS})
  target_include_directories(bench_thumbnails PRIVATE ${OpenCV_INCLUDE_DIRS})
endif()
