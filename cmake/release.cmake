# Two packages, `cmake --build BUILD --target package`:
#
#   dbupgrade-VERSION-win32.zip          the release: dbupgrade.exe and
#                                        README.txt, nothing else
#   dbupgrade-VERSION-win32-testkit.zip  the test kit: dbupgrade.exe, the
#                                        project's stand-in velmodb.dll,
#                                        make_sample_dbs.exe and a README.txt
#                                        of its own
#
# (dbupgrade-VERSION-linux-ARCH[-testkit].tar.gz here, the same split), each
# one folder of its own name. The release carries no database library: on a
# trader's PC the terminal's folder holds the maker's velmodb.dll, which the
# terminal runs on and which wrote the databases; the tool is copied in beside
# it, and a library shipped with the release would be copied over it. The
# stand-in implements only what the tool calls, so it lives in the test kit,
# for trying the tool on sample databases in a scratch folder.
if(WIN32)
  set(DBUPGRADE_PLATFORM win32)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" DBUPGRADE_PLATFORM)
endif()
# Each package's name is also that of its one folder. CPack makes no folder
# of a component's own, so the files are installed into it.
set(DBUPGRADE_PACKAGE_NAME dbupgrade-${PROJECT_VERSION}-${DBUPGRADE_PLATFORM})
set(DBUPGRADE_TESTKIT_NAME ${DBUPGRADE_PACKAGE_NAME}-testkit)

install(TARGETS dbupgrade RUNTIME DESTINATION ${DBUPGRADE_PACKAGE_NAME} COMPONENT release)
install(TARGETS dbupgrade RUNTIME DESTINATION ${DBUPGRADE_TESTKIT_NAME} COMPONENT testkit)
install(TARGETS velmodb
  RUNTIME DESTINATION ${DBUPGRADE_TESTKIT_NAME} COMPONENT testkit
  LIBRARY DESTINATION ${DBUPGRADE_TESTKIT_NAME} COMPONENT testkit
  ARCHIVE DESTINATION lib COMPONENT import_library EXCLUDE_FROM_ALL)
install(TARGETS make_sample_dbs RUNTIME DESTINATION ${DBUPGRADE_TESTKIT_NAME} COMPONENT testkit)

# Support staff open them with Notepad on the trader's machine: CR LF line
# ends; the English one plain ASCII, the Chinese one UTF-8 behind a
# byte-order mark, which Notepad reads right on Windows 7 and 10 whatever the
# system's code page (GBK would show only on a Chinese system).
foreach(component release testkit)
  foreach(language "" "-zh")
    set(readme ${CMAKE_BINARY_DIR}/release/${component}/README${language}.txt)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/release/README-${component}${language}.txt
      ${readme} @ONLY NEWLINE_STYLE CRLF)
  endforeach()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/release/release/README.txt
  ${CMAKE_BINARY_DIR}/release/release/README-zh.txt
  DESTINATION ${DBUPGRADE_PACKAGE_NAME} COMPONENT release)
install(FILES ${CMAKE_BINARY_DIR}/release/testkit/README.txt
  ${CMAKE_BINARY_DIR}/release/testkit/README-zh.txt
  DESTINATION ${DBUPGRADE_TESTKIT_NAME} COMPONENT testkit)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME dbupgrade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${DBUPGRADE_PACKAGE_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Upgrades the trading terminal's two local databases")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL release testkit)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_ARCHIVE_RELEASE_FILE_NAME ${DBUPGRADE_PACKAGE_NAME})
set(CPACK_ARCHIVE_TESTKIT_FILE_NAME ${DBUPGRADE_TESTKIT_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# `--target package_source`: the sources alone, without the build folders
# (which hold a wine prefix) or git's data; a build from it names no commit.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME dbupgrade-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/scratch/" "__pycache__")
include(CPack)

# Both Linux packages, built into a scratch folder and unpacked as support
# staff would.
if(TARGET upgrade_tests)
  add_test(NAME Package.LinuxTarballs
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package_test.sh ${CMAKE_CPACK_COMMAND}
      ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${DBUPGRADE_PACKAGE_NAME}
      $<TARGET_FILE:dbupgrade> $<TARGET_FILE:make_sample_dbs>)
endif()
