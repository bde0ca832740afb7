# Debian's hardening flags as dpkg-buildflags gives them to every package of the archive (stack
# protector, _FORTIFY_SOURCE, format checks, full RELRO with immediate binding; PIE is the
# compiler's default there). Every build but the sanitizer and fuzz builds uses them, so the
# tested programs are the packaged ones.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (dpkg-dev) not found: built without Debian's hardening flags")
    return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimisation and debug information.
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    set(MERESSZIM_DEB_${kind} ${flags})
endforeach()
add_compile_options(${MERESSZIM_DEB_CPPFLAGS} ${MERESSZIM_DEB_CXXFLAGS})
add_link_options(${MERESSZIM_DEB_LDFLAGS})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
