# cmake -DBUILD=dir -DWORK=dir -DAPP_ID=id -DDESKTOP_VALIDATE=exe -DAPPSTREAMCLI=exe -P InstallTest.cmake:
# installs the build into WORK/prefix, checks that every file a desktop expects is there and valid, then
# runs the installed app headless from another folder, where nothing of the source or build tree is.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/nerilo
    sbin/nerilo-backup-server
    share/man/man6/nerilo.6
    share/man/man8/nerilo-backup-server.8
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/xscreensaver/config/nerilo.xml)
foreach(size 48 64 128 256 512)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK}/elsewhere)
run(${DESKTOP_VALIDATE} ${prefix}/share/applications/${APP_ID}.desktop)
run(${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
run(${prefix}/bin/nerilo --version)
if(NOT output MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "nerilo --version printed: ${output}")
endif()
run(${prefix}/bin/nerilo --headless --virtual-time --seed 1 --seconds 1 --data-dir ${WORK}/data
    --screenshot tank.png)
if(NOT EXISTS ${WORK}/elsewhere/tank.png)
    message(FATAL_ERROR "the installed app wrote no screenshot")
endif()
file(REMOVE_RECURSE ${WORK})
