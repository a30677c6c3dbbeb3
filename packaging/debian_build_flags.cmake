# The Debian package is built with Debian's own compiler and linker flags, hardening included
# (stack protector, fortified functions, read-only relocations bound at start-up), as
# dpkg-buildflags gives them to every package of the distribution.
find_program(ZELK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(zelk_debian_flag name out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ZELK_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

zelk_debian_flag(CPPFLAGS cppflags)
zelk_debian_flag(CXXFLAGS cxxflags)
zelk_debian_flag(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")

# `cpack` strips the installed binaries with this program.
set(CMAKE_STRIP ${CMAKE_CURRENT_LIST_DIR}/debian-strip CACHE FILEPATH
    "Strips the package's binaries as Debian's packaging tools do" FORCE)
