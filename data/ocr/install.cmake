# The recognition engine's files in the program folder: its configuration file in ocr/config and the
# system's trained data (and the glyphless font of searchable PDFs) linked into ocr/data.
set(VELLOC_TESSDATA_DIR "/usr/share/tesseract-ocr/5/tessdata" CACHE PATH "Folder of the system's trained data")
set(VELLOC_OCR_LANGUAGES eng chi_sim chi_tra jpn por osd)

set(ocr_outputs ${VELLOC_PROGRAM_DIR}/ocr/config/Quillo_pc.cfg)
set(ocr_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLOC_PROGRAM_DIR}/ocr/config ${VELLOC_PROGRAM_DIR}/ocr/data
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/Quillo_pc.cfg
            ${VELLOC_PROGRAM_DIR}/ocr/config/Quillo_pc.cfg)
foreach(lang ${VELLOC_OCR_LANGUAGES})
  set(src ${VELLOC_TESSDATA_DIR}/${lang}.traineddata)
  if(NOT EXISTS ${src})
    string(REPLACE "_" "-" debian_lang ${lang})
    message(FATAL_ERROR "Required trained data not found: ${src}. Install the Debian package "
                        "tesseract-ocr-${debian_lang}, or run scripts/install-deps.sh.")
  endif()
  list(APPEND ocr_outputs ${VELLOC_PROGRAM_DIR}/ocr/data/${lang}.traineddata)
  list(APPEND ocr_commands COMMAND ${CMAKE_COMMAND} -E create_symlink ${src}
       ${VELLOC_PROGRAM_DIR}/ocr/data/${lang}.traineddata)
endforeach()
# The glyphless font that the text layer of searchable PDFs embeds comes with the trained data.
if(NOT EXISTS ${VELLOC_TESSDATA_DIR}/pdf.ttf)
  message(FATAL_ERROR "Required file not found: ${VELLOC_TESSDATA_DIR}/pdf.ttf (searchable PDFs embed it). "
                      "Install the Debian package libtesseract5, or run scripts/install-deps.sh.")
endif()
list(APPEND ocr_outputs ${VELLOC_PROGRAM_DIR}/ocr/data/pdf.ttf)
list(APPEND ocr_commands COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELLOC_TESSDATA_DIR}/pdf.ttf
     ${VELLOC_PROGRAM_DIR}/ocr/data/pdf.ttf)
add_custom_command(OUTPUT ${ocr_outputs} ${ocr_commands}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Quillo_pc.cfg
    COMMENT "Installing the recognition engine's configuration and trained data")
add_custom_target(velloc_ocr_data ALL DEPENDS ${ocr_outputs})
