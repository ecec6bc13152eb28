# What `cmake --install` puts where (GNU directories under the prefix): the two programs, their manual
# pages, and the app's desktop entry, icons, AppStream metainfo and XScreenSaver hack description. The
# app reads nothing else at run time: its pictures, models and sounds are made in code and its fonts are
# found through fontconfig.
include(GNUInstallDirs)

set(NERILO_APP_ID example.nerilo.nerilo)
set(NERILO_ICON_SIZES 48 64 128 256 512)
set(NERILO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)

# Debian keeps games in /usr/games (its package passes "games"); elsewhere the app is in bin.
set(NERILO_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the app under the prefix")
install(TARGETS nerilo RUNTIME DESTINATION ${NERILO_INSTALL_GAMESDIR})
install(TARGETS nerilo-backup-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})

# The manual pages come from the programs' own option tables (their hidden --man-page flag).
set(NERILO_MAN_DIR ${PROJECT_BINARY_DIR}/man)
foreach(page nerilo:6 nerilo-backup-server:8)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 program)
    list(GET page 1 section)
    set(file ${NERILO_MAN_DIR}/${program}.${section})
    add_custom_command(OUTPUT ${file}
                       COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DOUTPUT=${file}
                               -P ${PROJECT_SOURCE_DIR}/cmake/WriteManPage.cmake
                       DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/WriteManPage.cmake
                       COMMENT "Writing the manual page ${program}(${section})")
    list(APPEND NERILO_MAN_PAGES ${file})
    install(FILES ${file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The icons are painted by nerilo-icon, one PNG per size of the hicolor theme and a scalable SVG.
set(NERILO_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(icon_files ${NERILO_ICON_DIR}/scalable/${NERILO_APP_ID}.svg)
foreach(size ${NERILO_ICON_SIZES})
    list(APPEND icon_files ${NERILO_ICON_DIR}/${size}x${size}/${NERILO_APP_ID}.png)
    install(FILES ${NERILO_ICON_DIR}/${size}x${size}/${NERILO_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND nerilo-icon --out ${NERILO_ICON_DIR} --name ${NERILO_APP_ID} --sizes ${NERILO_ICON_SIZES}
                   DEPENDS nerilo-icon
                   COMMENT "Painting the icons")
install(FILES ${NERILO_ICON_DIR}/scalable/${NERILO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(nerilo_installed_files ALL DEPENDS ${NERILO_MAN_PAGES} ${icon_files})

install(FILES ${NERILO_DESKTOP_DIR}/${NERILO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NERILO_DESKTOP_DIR}/${NERILO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${NERILO_DESKTOP_DIR}/nerilo.xscreensaver.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config RENAME nerilo.xml)
