# The version of one build: the project's version, a build stamp that orders builds in time, and
# the configuration table it holds, by name and by the start of its SHA-256:
#   1.0.0+20261217153000.negyfaktormaximum.1a2b3c4d
# A later package therefore installs over an earlier one, whichever tables they hold, and
# --version tells which table a program grades or simulates. scripts/package gives every
# package build a new stamp (from SOURCE_DATE_EPOCH when set); a development build keeps the
# stamp of its first configuration, so that it does not rebuild for a new one each time.
string(TIMESTAMP first_stamp "%Y%m%d%H%M%S" UTC)
set(MERESSZIM_BUILD_STAMP ${first_stamp} CACHE STRING
    "Build stamp in the version, UTC YYYYMMDDHHMMSS (scripts/package sets it)")
string(LENGTH "${MERESSZIM_BUILD_STAMP}" stamp_length)
if(NOT MERESSZIM_BUILD_STAMP MATCHES "^[0-9]+$" OR NOT stamp_length EQUAL 14)
    message(FATAL_ERROR "MERESSZIM_BUILD_STAMP: YYYYMMDDHHMMSS, got '${MERESSZIM_BUILD_STAMP}'")
endif()
get_filename_component(table_name ${MERESSZIM_CONFIG_TEXT_FILE} NAME_WE)
string(TOLOWER ${table_name} table_name)
# Letters and digits only: the version is also a Debian upstream version.
string(REGEX REPLACE "[^a-z0-9]" "" table_name ${table_name})
if(table_name STREQUAL "")
    set(table_name table)
endif()
file(SHA256 ${MERESSZIM_CONFIG_TEXT_FILE} table_hash)
string(SUBSTRING ${table_hash} 0 8 table_hash)
set(MERESSZIM_VERSION
    ${PROJECT_VERSION}+${MERESSZIM_BUILD_STAMP}.${table_name}.${table_hash})
set(MERESSZIM_TABLE_NAME ${table_name})
set(MERESSZIM_TABLE_HASH ${table_hash})
message(STATUS "Version: ${MERESSZIM_VERSION}")
