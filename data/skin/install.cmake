# The toolbar skin: skin/toolBarBack.bmp in the program folder, drawn at build time.
if(VELLOC_GUI)
  set(velloc_skin_file ${VELLOC_PROGRAM_DIR}/skin/toolBarBack.bmp)
  add_custom_command(
      OUTPUT ${velloc_skin_file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLOC_PROGRAM_DIR}/skin
      COMMAND velloc_mkbitmaps --skin ${velloc_skin_file}
      DEPENDS velloc_mkbitmaps
      COMMENT "Drawing the toolbar skin")
  add_custom_target(velloc_skin ALL DEPENDS ${velloc_skin_file})
endif()
