# cmake -DPROGRAM=path -DOUTPUT=file -P WriteManPage.cmake: writes the program's manual page (its
# --man-page output) into OUTPUT, and fails the build when the program does.
execute_process(COMMAND ${PROGRAM} --man-page OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.new)
    message(FATAL_ERROR "${PROGRAM} --man-page failed: ${result}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
