# Every outside library the build uses, found once here. All come from Debian 12 packages
# (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
find_package(Boost 1.74 REQUIRED)
# Howard Hinnant's date/tz over the system's zone database (USE_OS_TZDB).
find_package(date REQUIRED)

find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
add_library(hpdf::hpdf UNKNOWN IMPORTED)
set_target_properties(hpdf::hpdf PROPERTIES IMPORTED_LOCATION "${HPDF_LIBRARY}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${HPDF_INCLUDE_DIR}")

if(DRAWDESK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DRAWDESK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(DRAWDESK_BUILD_APP)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick)
endif()
