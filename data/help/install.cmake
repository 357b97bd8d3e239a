# The help pages, one per interface language, copied to help/ in the program folder.
file(GLOB velloc_help_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.html ${CMAKE_CURRENT_LIST_DIR}/*.css)
set(velloc_help_outputs)
foreach(page ${velloc_help_pages})
  get_filename_component(name ${page} NAME)
  add_custom_command(
      OUTPUT ${VELLOC_PROGRAM_DIR}/help/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${VELLOC_PROGRAM_DIR}/help/${name}
      DEPENDS ${page})
  list(APPEND velloc_help_outputs ${VELLOC_PROGRAM_DIR}/help/${name})
endforeach()
add_custom_target(velloc_help ALL DEPENDS ${velloc_help_outputs})
