# scripts/package: `cpack -G DEB` in a build configured with the prefix /usr gives three packages,
# as Debian's policy on shared libraries wants them:
#   zelk            the program, its desktop files and manual page;
#   liboxlindp0     the keyed data tree that the suite's programs share, named after its soname;
#   liboxlindp-dev  its link name, header and CMake package, for building the suite's programs.
set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT "Quorvane <zelk@quorvane.com>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zelk oxlindp oxlindp_dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(zelk_deb_version ${PROJECT_VERSION})

# The program. Its libraries come from dpkg-shlibdeps; what it needs beside them is named here:
# the platform plugins that show its windows, a font with the Chinese characters of its dialogs,
# the Ming face of the printed report (with another face a PDF's text reads back with radicals in
# place of some characters) and Qt's Chinese catalogue for the standard dialogs.
set(CPACK_DEBIAN_ZELK_PACKAGE_NAME zelk)
set(CPACK_DEBIAN_ZELK_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_ZELK_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ZELK_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk, fonts-arphic-uming, qt6-translations-l10n")
# CPack puts the summary above and indents the lines; an empty line separates paragraphs.
set(CPACK_COMPONENT_ZELK_DESCRIPTION
    "demand-factor load calculation (负荷计算)
A desktop tool for power-distribution designers: it computes the design load
of a low-voltage installation by the demand-factor method. Per equipment
group it gives the active, reactive and apparent calculation loads and the
calculation current, and their totals with the simultaneity factor.

The user interface is Simplified Chinese; its files are GBK text.")

# The library's shlibs entry, for its own package and for dpkg-shlibdeps on the program: the
# program's dependency on liboxlindp0 is found the way a Debian build finds a library of a sibling
# package, in a package tree (DEBIAN/shlibs beside the library) named with -l.
set(zelk_shlibs_root ${CMAKE_CURRENT_BINARY_DIR}/shlibs-root)
file(WRITE ${zelk_shlibs_root}/DEBIAN/shlibs "liboxlindp 0 liboxlindp0 (>= ${zelk_deb_version})\n")
add_custom_target(zelk_shlibs_root ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zelk_shlibs_root}/lib
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:oxlindp>
            ${zelk_shlibs_root}/lib/$<TARGET_SONAME_FILE_NAME:oxlindp>
    VERBATIM)
add_dependencies(zelk_shlibs_root oxlindp)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${zelk_shlibs_root}/lib)

# Each description's first line is its package's synopsis.

# The library. CPack would add maintainer scripts calling ldconfig to a package with a shared
# library; the ldconfig trigger (triggers) does that work, so the package is made without CPack's
# library detection: its shlibs file is the one above and its dependencies come from
# dpkg-shlibdeps when the package is made (debian_package_config.cmake).
set(CPACK_DEBIAN_OXLINDP_PACKAGE_NAME liboxlindp0)
set(CPACK_DEBIAN_OXLINDP_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_OXLINDP_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_OXLINDP_PACKAGE_CONTROL_EXTRA
    ${zelk_shlibs_root}/DEBIAN/shlibs ${CMAKE_CURRENT_SOURCE_DIR}/debian/triggers)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/lintian/liboxlindp0
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT oxlindp)
set(CPACK_COMPONENT_OXLINDP_DESCRIPTION
    "keyed data tree of the load calculation suite
The data tree in which the suite's programs keep their named parameter sets
and settings, and its file format.")

set(CPACK_DEBIAN_OXLINDP_DEV_PACKAGE_NAME liboxlindp-dev)
set(CPACK_DEBIAN_OXLINDP_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_OXLINDP_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_OXLINDP_DEV_PACKAGE_DEPENDS "liboxlindp0 (= ${zelk_deb_version})")
set(CPACK_COMPONENT_OXLINDP_DEV_DESCRIPTION
    "keyed data tree of the load calculation suite - development files
The header, the link name and the CMake package (find_package(oxlindp),
target oxlindp::oxlindp) for building programs of the suite on the data
tree.")

file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian_package_config.cmake
    CONTENT "set(zelk_library \"$<TARGET_FILE:oxlindp>\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/debian_package_config.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/debian_package_config.cmake)
include(CPack)
