# Finds the libraries of the field that the subsystems build on. Every one is required: a missing package
# stops the configure step with its name and the Debian package that provides it (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Iconv REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)

if(VELLOC_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Concurrent Test)
  set(CMAKE_AUTOMOC ON)
endif()

# velloc_require_module(PREFIX MODULE DEBIAN_PACKAGE): the pkg-config module as PkgConfig::PREFIX, or a stop.
macro(velloc_require_module prefix module debian)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "Required package not found: ${module} (pkg-config module '${module}'). "
                        "Install the Debian package ${debian}, or run scripts/install-deps.sh.")
  endif()
endmacro()

velloc_require_module(TESSERACT tesseract libtesseract-dev)
velloc_require_module(LEPTONICA lept libleptonica-dev)
velloc_require_module(OPENCC opencc libopencc-dev)
velloc_require_module(GSTREAMER "gstreamer-1.0;gstreamer-app-1.0;gstreamer-video-1.0"
                      "libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev")
velloc_require_module(XLSXWRITER xlsxwriter libxlsxwriter-dev)
velloc_require_module(LIBZIP libzip libzip-dev)

# libharu has no pkg-config module on Debian.
find_library(HPDF_LIBRARY hpdf)
find_path(HPDF_INCLUDE_DIR hpdf.h)
if(NOT HPDF_LIBRARY OR NOT HPDF_INCLUDE_DIR)
  message(FATAL_ERROR "Required package not found: libharu (hpdf.h, libhpdf). Install the Debian package "
                      "libhpdf-dev, or run scripts/install-deps.sh.")
endif()
add_library(Velloc::hpdf UNKNOWN IMPORTED)
set_target_properties(Velloc::hpdf PROPERTIES IMPORTED_LOCATION ${HPDF_LIBRARY}
                                              INTERFACE_INCLUDE_DIRECTORIES ${HPDF_INCLUDE_DIR})

if(VELLOC_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
