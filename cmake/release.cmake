# The release package: `cmake --build BUILD --target package` writes
# BUILD/dbupgrade-VERSION-win32.zip for Windows (BUILD/dbupgrade-VERSION-
# linux-ARCH.tar.gz here), one folder of that name holding the tool, the
# database library and README.txt for support staff. Those three are the only
# things installed, so nothing else (tests, the sample builder, headers, the
# import library) reaches the package.
install(TARGETS dbupgrade velmodb
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .
  ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)

# Support staff open it with Notepad on the trader's machine: CR LF line
# ends, plain ASCII.
set(DBUPGRADE_README ${CMAKE_BINARY_DIR}/release/README.txt)
configure_file(${CMAKE_SOURCE_DIR}/cmake/release/README.txt ${DBUPGRADE_README} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${DBUPGRADE_README} DESTINATION .)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(DBUPGRADE_PLATFORM win32)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" DBUPGRADE_PLATFORM)
endif()
set(CPACK_PACKAGE_NAME dbupgrade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Also the name of the package's folder. Kept in a variable of its own:
# include(CPack) leaves CPACK_PACKAGE_FILE_NAME at the source package's name.
set(DBUPGRADE_PACKAGE_NAME dbupgrade-${PROJECT_VERSION}-${DBUPGRADE_PLATFORM})
set(CPACK_PACKAGE_FILE_NAME ${DBUPGRADE_PACKAGE_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Upgrades the trading terminal's two local databases")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# `--target package_source`: the sources alone, without the build folders
# (which hold a wine prefix) or git's data; a build from it names no commit.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME dbupgrade-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/scratch/" "__pycache__")
include(CPack)
