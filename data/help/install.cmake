# The help pages, one per interface language, copied to help/ in the program folder.
set(velloc_help_outputs)
foreach(name enHelp.html ChHelp.html ChtHelp.html PgHelp.html JpHelp.html help.css)
  set(page ${CMAKE_CURRENT_LIST_DIR}/${name})
  add_custom_command(
      OUTPUT ${VELLOC_PROGRAM_DIR}/help/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${VELLOC_PROGRAM_DIR}/help/${name}
      DEPENDS ${page})
  list(APPEND velloc_help_outputs ${VELLOC_PROGRAM_DIR}/help/${name})
endforeach()
add_custom_target(velloc_help ALL DEPENDS ${velloc_help_outputs})
