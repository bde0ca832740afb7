# Compiles the manual with chmcmd in a scratch folder and installs the result only when the
# compiler succeeded and wrote something: chmcmd leaves an empty file behind when it fails.
# Inputs: CHMCMD, PROJECT (the .hhp), WORK_DIR, OUTPUT.
get_filename_component(source_dir "${PROJECT}" DIRECTORY)
get_filename_component(project_name "${PROJECT}" NAME)
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${source_dir}/" DESTINATION "${WORK_DIR}"
     PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.cmake" EXCLUDE)
execute_process(
    COMMAND "${CHMCMD}" --no-html-scan "${project_name}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
set(compiled "${WORK_DIR}/Sugo.chm")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "chmcmd failed (exit code ${result}):\n${output}")
endif()
if(NOT EXISTS "${compiled}")
    message(FATAL_ERROR "chmcmd wrote no Sugo.chm:\n${output}")
endif()
file(SIZE "${compiled}" size)
if(size EQUAL 0)
    message(FATAL_ERROR "chmcmd wrote an empty Sugo.chm:\n${output}")
endif()
file(COPY_FILE "${compiled}" "${OUTPUT}")
