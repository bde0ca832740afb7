# The libraries of the Windows build that have no CMake package there: QuaZip and chmlib as
# scripts/windows-sdk-libs builds them (static), and the header-only Eigen and Boost of the
# build machine, whose include folder cannot be put on a Windows compiler's path as a whole.
find_package(ZLIB REQUIRED)
find_library(QUAZIP_LIBRARY quazip REQUIRED)
find_path(QUAZIP_INCLUDE_DIR quazip.h PATH_SUFFIXES quazip REQUIRED)
add_library(QuaZip::QuaZip STATIC IMPORTED GLOBAL)
set_target_properties(QuaZip::QuaZip PROPERTIES
    IMPORTED_LOCATION ${QUAZIP_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${QUAZIP_INCLUDE_DIR};${QUAZIP_INCLUDE_DIR}/../quazip-compat"
    INTERFACE_COMPILE_DEFINITIONS QUAZIP_STATIC
    INTERFACE_LINK_LIBRARIES "Qt6::Core;ZLIB::ZLIB")

find_library(CHM_LIBRARY chm REQUIRED)
find_path(CHM_INCLUDE_DIR chm_lib.h REQUIRED)
add_library(chm STATIC IMPORTED GLOBAL)
set_target_properties(chm PROPERTIES IMPORTED_LOCATION ${CHM_LIBRARY}
                                     INTERFACE_INCLUDE_DIRECTORIES ${CHM_INCLUDE_DIR})

# Eigen's own folder holds nothing else; Boost's is reached through a folder of its own.
add_library(Eigen3::Eigen INTERFACE IMPORTED GLOBAL)
set_target_properties(Eigen3::Eigen PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/include/eigen3)
set(host_boost ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_boost})
file(CREATE_LINK /usr/include/boost ${host_boost}/boost SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_boost})
