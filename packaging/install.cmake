# Where the program goes: cmake --install puts it where desktops find it; CPack packs the
# portable archive (component "portable": the program, its icon and a README in one folder).
include(GNUInstallDirs)

set(OSTROLAN_APP_ID "io.github.ostrolan.ostrolan" CACHE STRING "AppStream id")
set(OSTROLAN_HOMEPAGE "https://ostrolan.invalid" CACHE STRING
    "Where the project is published; AppStream's homepage and screenshot point there")

install(TARGETS ostrolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)

if(UNIX AND NOT APPLE)
    set(linux ${CMAKE_CURRENT_LIST_DIR}/linux)
    install(FILES ${linux}/ostrolan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
    install(FILES ${linux}/ostrolan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            COMPONENT desktop)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${linux}/icons/ostrolan-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ostrolan.png COMPONENT desktop)
    endforeach()
    configure_file(${linux}/ostrolan.metainfo.xml.in ${OSTROLAN_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${OSTROLAN_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)

    configure_file(${linux}/README.txt README.txt @ONLY)
    install(TARGETS ostrolan RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
    install(FILES ${linux}/icons/ostrolan-256.png DESTINATION . RENAME ostrolan.png COMPONENT portable
            EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

    set(CPACK_GENERATOR TGZ)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_PACKAGE_FILE_NAME ostrolan-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
    set(CPACK_ARCHIVE_PORTABLE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
    include(CPack)
endif()
