# Installs the build into a fresh prefix and checks that it holds what a desktop and a software
# centre look for. Arguments: BUILD_DIR, PREFIX, APPSTREAMCLI, APP_SOURCE (TolvoApp.cpp).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
    bin/tolvo
    share/applications/org.tolvo.Tolvo.desktop
    share/metainfo/org.tolvo.Tolvo.metainfo.xml
    share/icons/hicolor/scalable/apps/tolvo.svg
    share/tolvo/translations/tolvo_de.qm)
foreach(path IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "missing from the installed tree: ${path}")
    endif()
endforeach()
# The installed binary starts and finds its libraries; with no display it says so and stops.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
        "${PREFIX}/bin/tolvo"
    RESULT_VARIABLE status ERROR_VARIABLE said TIMEOUT 30)
if(NOT status EQUAL 1 OR NOT said MATCHES "graphical desktop session")
    message(FATAL_ERROR "bin/tolvo did not start: ${status} ${said}")
endif()

# The entry names the installed icon and binary, and the description its entry.
file(READ "${PREFIX}/share/applications/org.tolvo.Tolvo.desktop" entry)
if(NOT entry MATCHES "\nIcon=tolvo\n" OR NOT entry MATCHES "\nExec=tolvo\n")
    message(FATAL_ERROR "the desktop entry does not name the installed icon and binary")
endif()
# On X11 a dock finds the entry of a window by its WM_CLASS, which Qt makes the application name.
file(READ "${APP_SOURCE}" app)
string(REGEX MATCH "setApplicationName\\(QStringLiteral\\(\"([^\"]+)\"\\)\\)" named "${app}")
set(name "${CMAKE_MATCH_1}")
if(NOT named OR NOT entry MATCHES "\nStartupWMClass=${name}\n")
    message(FATAL_ERROR "the desktop entry's StartupWMClass is not the application name '${name}'")
endif()
file(READ "${PREFIX}/share/metainfo/org.tolvo.Tolvo.metainfo.xml" metainfo)
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]+)</launchable>" launchable "${metainfo}")
if(NOT EXISTS "${PREFIX}/share/applications/${CMAKE_MATCH_1}")
    message(FATAL_ERROR "the metainfo launches '${CMAKE_MATCH_1}', which is not installed")
endif()

# A catalogue is a compiled one, not an empty file: lrelease's output starts with its magic number.
file(READ "${PREFIX}/share/tolvo/translations/tolvo_de.qm" magic LIMIT 16 HEX)
if(NOT magic STREQUAL "3cb86418caef9c95cd211cbf60a1bddd")
    message(FATAL_ERROR "tolvo_de.qm is not a compiled catalogue")
endif()

# The tree as a software centre's metadata generator sees it: the component, its entry and icon.
execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${PREFIX}"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree failed:\n${report}")
endif()
