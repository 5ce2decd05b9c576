# The tool's version: the project version, and the commit the sources were
# configured from when they are a git checkout (a source tarball has none, and
# the tool then names the version alone). The commit goes into
# build_version.h, which only text/version.cpp includes.
set(DBUPGRADE_COMMIT "")
set(DBUPGRADE_HAS_COMMIT OFF)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    RESULT_VARIABLE git_result
    OUTPUT_VARIABLE git_commit
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  if(git_result EQUAL 0 AND git_commit MATCHES "^[0-9a-f]+$")
    set(DBUPGRADE_COMMIT ${git_commit})
    set(DBUPGRADE_HAS_COMMIT ON)
    # A commit or checkout after the configure run would otherwise leave the
    # old hash in the next build: CMake runs again when HEAD or the branch it
    # names moves.
    execute_process(
      COMMAND ${GIT_EXECUTABLE} rev-parse --symbolic-full-name HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE git_ref
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    set(git_watched HEAD packed-refs)
    if(git_ref MATCHES "^refs/")
      list(APPEND git_watched ${git_ref})
    endif()
    foreach(name IN LISTS git_watched)
      execute_process(
        COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE git_path
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
      get_filename_component(git_path "${git_path}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS "${git_path}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_path}")
      endif()
    endforeach()
  endif()
endif()
if(DBUPGRADE_HAS_COMMIT)
  message(STATUS "dbupgrade ${PROJECT_VERSION}, commit ${DBUPGRADE_COMMIT}")
else()
  message(STATUS "dbupgrade ${PROJECT_VERSION}, commit unknown (not a git checkout)")
endif()

set(DBUPGRADE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${DBUPGRADE_GENERATED_DIR}/build_version.h @ONLY)
