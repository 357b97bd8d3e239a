# Installing and the Debian package: `cmake --build build --target package` writes
# build/velloc_<version>_amd64.deb (CPack's DEB generator).
#
# The program folder is installed as it is built, read-only, under /opt/velloc: the programs find their
# engine library ($ORIGIN), configuration defaults, help, skin and recognition data beside themselves, so
# the folder stays whole; /usr/bin holds links to the two programs, /usr/share the desktop entry, icons,
# AppStream metainfo and the man page. Settings go to the user's configuration folder, photographs to the
# documents folder. Everything is installed relative to "/", so `cmake --install build --prefix ROOT`
# lays out a scratch root the same way.
set(VELLOC_APP_ID org.velloc.Velloc)
set(VELLOC_INSTALL_DIR opt/velloc)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

foreach(program velloc velloc-cli velloc_kv)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${program} RUNTIME DESTINATION ${VELLOC_INSTALL_DIR} LIBRARY DESTINATION ${VELLOC_INSTALL_DIR})
  endif()
endforeach()
# The data folders, with the trained data and the glyphless font as links into Tesseract's own folder.
foreach(folder config help skin resDll ocr)
  install(DIRECTORY ${VELLOC_PROGRAM_DIR}/${folder} DESTINATION ${VELLOC_INSTALL_DIR} OPTIONAL)
endforeach()
# The installed defaults are never written, not even by root: the marker sends settings to the user's folder.
install(FILES ${packaging}/read-only DESTINATION ${VELLOC_INSTALL_DIR}/config)

# Links in /usr/bin, the desktop entry, metainfo, icons and the man page, staged in the build folder.
file(MAKE_DIRECTORY ${staged}/bin)
foreach(program velloc velloc-cli)
  file(CREATE_LINK /${VELLOC_INSTALL_DIR}/${program} ${staged}/bin/${program} SYMBOLIC)
endforeach()
install(DIRECTORY ${staged}/bin/ DESTINATION usr/bin)
install(FILES ${packaging}/${VELLOC_APP_ID}.desktop DESTINATION usr/share/applications)
configure_file(${packaging}/${VELLOC_APP_ID}.metainfo.xml ${staged}/${VELLOC_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${VELLOC_APP_ID}.metainfo.xml DESTINATION usr/share/metainfo)
install(FILES ${packaging}/velloc.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        RENAME ${VELLOC_APP_ID}.svg)
configure_file(${packaging}/velloc-cli.1 ${staged}/velloc-cli.1 @ONLY)

find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)
set(package_files)
if(RSVG_CONVERT)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${staged}/icons/${size}x${size}/${VELLOC_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${packaging}/velloc.svg -o ${png}
        DEPENDS ${packaging}/velloc.svg)
    list(APPEND package_files ${png})
    install(FILES ${png} DESTINATION usr/share/icons/hicolor/${size}x${size}/apps OPTIONAL)
  endforeach()
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): the package gets only the scalable icon")
endif()
if(GZIP)
  add_custom_command(OUTPUT ${staged}/velloc-cli.1.gz
      COMMAND ${GZIP} -9nc ${staged}/velloc-cli.1 > ${staged}/velloc-cli.1.gz
      DEPENDS ${staged}/velloc-cli.1)
  list(APPEND package_files ${staged}/velloc-cli.1.gz)
  install(FILES ${staged}/velloc-cli.1.gz DESTINATION usr/share/man/man1 OPTIONAL)
endif()
# Drawn and packed only for installing (the install and package targets build "all" first).
add_custom_target(velloc_package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velloc)
set(CPACK_PACKAGE_VENDOR "The Velloc developers")
set(CPACK_PACKAGE_CONTACT "The Velloc developers <velloc@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Document camera program: photograph, straighten and recognise pages")
set(CPACK_PACKAGE_DESCRIPTION "Velloc shows the live picture of a USB document camera, photographs pages,
straightens and trims them, and recognises their text (English, Chinese, Japanese, Western European)
into text, spreadsheets and searchable PDF files. velloc-cli does the same on files from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VELLOC_PROGRAM_DIR})
# What the libraries do not name: Qt's platform plugins, the camera's GStreamer elements, Tesseract's
# trained data (linked from ocr/data) and its glyphless font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libtesseract5, tesseract-ocr-eng, tesseract-ocr-chi-sim, tesseract-ocr-chi-tra, tesseract-ocr-jpn, tesseract-ocr-por, tesseract-ocr-osd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
