# SPDX-License-Identifier: MIT
# Where the program goes: cmake --install puts it where desktops find it; CPack packs it as a
# Debian package of that install and, in the Windows build, as the zip (component "windows").
# The portable Linux build installs its component "portable" (the program, its icon, README and
# licence), to which scripts/portable.sh adds Qt. Archives are reproducible: with
# SOURCE_DATE_EPOCH set (scripts/package.sh sets the commit's time) every time stamp in them is
# that time.
include(GNUInstallDirs)

set(OSTROLAN_APP_ID "io.github.ostrolan.ostrolan" CACHE STRING "AppStream id")
set(OSTROLAN_HOMEPAGE "https://ostrolan.invalid" CACHE STRING
    "Where the project is published; AppStream's homepage and screenshot point there")
set(OSTROLAN_MAINTAINER "The Ostrolan authors <maintainers@ostrolan.invalid>" CACHE STRING
    "The Debian package's maintainer")
string(REGEX REPLACE ".*<(.*)>" "\\1" OSTROLAN_MAINTAINER_EMAIL "${OSTROLAN_MAINTAINER}")

set(CPACK_PACKAGE_NAME ostrolan)
set(CPACK_PACKAGE_VENDOR "The Ostrolan authors")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)

# What the builds that carry Qt (the Windows zip, the portable Linux folder) tell of their source:
# the commit is the checkout's at configure time (their scripts configure on every run).
if(WIN32 OR OSTROLAN_PORTABLE)
    set(OSTROLAN_QT_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING "The version of Qt's source, for README.txt")
    find_package(Git QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse HEAD
        OUTPUT_VARIABLE OSTROLAN_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT OSTROLAN_COMMIT)
        message(WARNING "Not a git checkout: the package will hold no source, and its README names no commit")
        set(OSTROLAN_COMMIT unknown)
    endif()
endif()

if(WIN32)
    # The zip: the exe, README.txt, the licences and the source it was built from. Texts for
    # Notepad with CRLF line ends.
    set(OSTROLAN_THIRD_PARTY_LICENSES "" CACHE PATH "A folder of licence texts of what the exe contains")

    # A licence text as it stands, but with CRLF line ends.
    function(windows_text source destination)
        file(READ ${source} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        string(REPLACE "\n" "\r\n" text "${text}")
        file(WRITE ${destination} "${text}")
    endfunction()
    set(zip ${CMAKE_CURRENT_BINARY_DIR}/zip)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${zip}/README.txt @ONLY NEWLINE_STYLE CRLF)
    windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${zip}/licenses/LICENSE.txt)
    if(OSTROLAN_THIRD_PARTY_LICENSES)
        file(GLOB third_party RELATIVE ${OSTROLAN_THIRD_PARTY_LICENSES} ${OSTROLAN_THIRD_PARTY_LICENSES}/*)
        foreach(name IN LISTS third_party)
            windows_text(${OSTROLAN_THIRD_PARTY_LICENSES}/${name} ${zip}/licenses/${name})
        endforeach()
    endif()

    install(TARGETS ostrolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(TARGETS ostrolan RUNTIME DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
    install(FILES ${zip}/README.txt DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
    install(DIRECTORY ${zip}/licenses DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
    if(NOT OSTROLAN_COMMIT STREQUAL "unknown")
        # Named by the commit, so that a new commit makes a new archive.
        set(source ${CMAKE_CURRENT_BINARY_DIR}/source-${OSTROLAN_COMMIT}/ostrolan-${PROJECT_VERSION}.tar.gz)
        add_custom_command(OUTPUT ${source}
            COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} archive --format=tar.gz
                    --prefix=ostrolan-${PROJECT_VERSION}/ -o ${source} ${OSTROLAN_COMMIT}
            VERBATIM)
        add_custom_target(source_archive ALL DEPENDS ${source})
        install(FILES ${source} DESTINATION source COMPONENT windows EXCLUDE_FROM_ALL)
    endif()

    set(CPACK_GENERATOR ZIP)
    set(CPACK_COMPONENTS_ALL windows)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGE_FILE_NAME ostrolan-${PROJECT_VERSION}-windows-x64)
    set(CPACK_ARCHIVE_WINDOWS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
    include(CPack)
    return()
endif()

if(APPLE)
    install(TARGETS ostrolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    return()
endif()

set(linux ${CMAKE_CURRENT_LIST_DIR}/linux)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/ostrolan)
install(TARGETS ostrolan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
install(FILES ${linux}/ostrolan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${linux}/ostrolan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT desktop)
foreach(size IN LISTS OSTROLAN_ICON_SIZES)
    install(FILES ${linux}/icons/ostrolan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ostrolan.png COMPONENT desktop)
endforeach()
configure_file(${linux}/ostrolan.metainfo.xml.in ${OSTROLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${OSTROLAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
configure_file(${linux}/copyright copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${docdir} COMPONENT desktop)

# The manual page and the changelog, compressed the way Debian wants them (no name, no time).
foreach(page ostrolan.1 changelog)
    configure_file(${linux}/${page} ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND gzip -9nc ${page} > ${page}.gz
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page} VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ostrolan.1.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ostrolan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT desktop)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${docdir} COMPONENT desktop)

if(OSTROLAN_PORTABLE)
    set(OSTROLAN_QT_WAYLAND_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING
        "The version of Qt's Wayland client's source, for README.txt")
    configure_file(${linux}/README.txt README.txt @ONLY)
    install(TARGETS ostrolan RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
    install(FILES ${linux}/icons/ostrolan-256.png DESTINATION . RENAME ostrolan.png COMPONENT portable
            EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
            COMPONENT portable EXCLUDE_FROM_ALL)
endif()

# The Debian package's description is the metainfo's summary and first English paragraph.
file(READ ${linux}/ostrolan.metainfo.xml.in metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${metainfo}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX MATCH "<p>([^<]*)</p>" _ "${metainfo}")
string(STRIP "${CMAKE_MATCH_1}" paragraph)
string(REGEX REPLACE "[ \n]+" ";" words "${paragraph}")
set(CPACK_PACKAGE_DESCRIPTION "")
set(line "")
foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line AND length GREATER 79)
        string(APPEND CPACK_PACKAGE_DESCRIPTION "${line}\n")
        set(line "${word}")
    elseif(line)
        string(APPEND line " ${word}")
    else()
        set(line "${word}")
    endif()
endforeach()
string(APPEND CPACK_PACKAGE_DESCRIPTION "${line}")

# Lintian's verdicts that don't hold for this program, for the Debian package only.
install(FILES ${linux}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ostrolan COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL desktop debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OSTROLAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${OSTROLAN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins are loaded at run time, so dpkg-shlibdeps can't see them; the window's
# texts are Japanese and its buttons carry colour emoji.
# Without the emoji font the heading, both buttons and the end lines show empty boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)
