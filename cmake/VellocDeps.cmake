# Finds the libraries of the field that the subsystems build on. Each is optional here so that a partial
# machine can still configure; the subsystem that needs one fails clearly when it is absent.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Iconv)

if(VELLOC_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Concurrent Test)
  set(CMAKE_AUTOMOC ON)
endif()

pkg_check_modules(TESSERACT IMPORTED_TARGET tesseract)
pkg_check_modules(LEPTONICA IMPORTED_TARGET lept)
pkg_check_modules(OPENCC IMPORTED_TARGET opencc)
pkg_check_modules(GSTREAMER IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
find_library(HPDF_LIBRARY hpdf)
find_path(HPDF_INCLUDE_DIR hpdf.h)
if(HPDF_LIBRARY AND HPDF_INCLUDE_DIR)
  add_library(Velloc::hpdf UNKNOWN IMPORTED)
  set_target_properties(Velloc::hpdf PROPERTIES IMPORTED_LOCATION ${HPDF_LIBRARY}
                                                INTERFACE_INCLUDE_DIRECTORIES ${HPDF_INCLUDE_DIR})
endif()

if(VELLOC_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
