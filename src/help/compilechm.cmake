# Compiles the manual into a .chm: cmake -DSOURCE=docs/help -DWORK=dir
# -DOUTPUT=file.chm -DCHMCMD=chmcmd -P compilechm.cmake
#
# The pages are UTF-8 and say so; the table of contents and the project are
# read in the code page of the help's language (Russian: Windows-1251), so
# those two are converted in a copy.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
foreach(name toc.hhc lamira.hhp)
    execute_process(COMMAND iconv -f UTF-8 -t CP1251 ${SOURCE}/${name}
                    OUTPUT_FILE ${WORK}/${name} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name}: cannot convert to Windows-1251")
    endif()
endforeach()
execute_process(COMMAND ${CHMCMD} --verbosity 1 lamira.hhp WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/HELP Lamira 2.0 SE.chm")
    message(FATAL_ERROR "chmcmd could not compile the help file")
endif()
file(COPY_FILE "${WORK}/HELP Lamira 2.0 SE.chm" "${OUTPUT}")
