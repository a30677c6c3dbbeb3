# Read by cpack when it makes the packages, after the build: the library package's dependencies
# are what dpkg-shlibdeps finds for the built library, as for any package of the distribution.
# zelk_library is set by the generated file that includes this one.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
# CPack puts the project's summary above every package's description unless the summary is its
# own default; each description here begins with its own package's synopsis instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${scratch})
# dpkg-shlibdeps wants a source package's control file, even one that says nothing.
file(WRITE ${scratch}/debian/control "Source: zelk\n\nPackage: liboxlindp0\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O ${zelk_library}
    WORKING_DIRECTORY ${scratch}
    OUTPUT_VARIABLE substvars RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${zelk_library}: ${errors}")
endif()
set(CPACK_DEBIAN_OXLINDP_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
