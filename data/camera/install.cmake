# The virtual document camera's desk photographs: camera/*.jpg in the program folder.
set(velloc_camera_outputs)
foreach(name desk_1_notice.jpg desk_2_table.jpg desk_3_minutes.jpg)
  set(page ${CMAKE_CURRENT_LIST_DIR}/${name})
  add_custom_command(
      OUTPUT ${VELLOC_PROGRAM_DIR}/camera/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLOC_PROGRAM_DIR}/camera
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${VELLOC_PROGRAM_DIR}/camera/${name}
      DEPENDS ${page})
  list(APPEND velloc_camera_outputs ${VELLOC_PROGRAM_DIR}/camera/${name})
endforeach()
add_custom_target(velloc_camera_pages ALL DEPENDS ${velloc_camera_outputs})
if(VELLOC_GUI)
  # Draws the photographs anew (they are kept in the repository): cmake --build --preset dev --target
  # velloc_mkdeskphotos, then build/tools/velloc_mkdeskphotos data/camera
  add_executable(velloc_mkdeskphotos EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/make_desk_photos.cpp)
  set_target_properties(velloc_mkdeskphotos PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_libraries(velloc_mkdeskphotos PRIVATE Qt6::Gui)
endif()
