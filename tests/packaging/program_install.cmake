cmake_minimum_required(VERSION 3.25)
# `cmake --install` into a prefix far from the build tree gives a program that runs from there:
# it finds the installed liboxlindp through its own relative search path, not through the build
# tree, and the desktop files and every icon are where a desktop looks for them.
# Run as: cmake -DBUILD_DIR=<build> -DROOT=<scratch folder> -P ...; the prefix is ROOT/usr.
file(REMOVE_RECURSE ${ROOT})
set(prefix ${ROOT}/usr)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(program ${prefix}/bin/zelk)
file(GLOB library ${prefix}/lib*/liboxlindp.so.0)
if(NOT EXISTS ${program} OR NOT library)
    message(FATAL_ERROR "bin/zelk or liboxlindp.so.0 is not installed below ${prefix}")
endif()

# The search path is relative to the binary and names no folder of the build.
execute_process(COMMAND readelf -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]]*)\\]" found "${dynamic}")
set(search_path "${CMAKE_MATCH_2}")
if(NOT search_path MATCHES "^\\$ORIGIN/\\.\\./lib")
    message(FATAL_ERROR "the installed zelk's library search path is '${search_path}', "
                        "not relative to the binary ($ORIGIN/../lib...)")
endif()
string(FIND "${search_path}" "${BUILD_DIR}" in_build)
if(NOT in_build EQUAL -1)
    message(FATAL_ERROR "the installed zelk still searches the build tree: ${search_path}")
endif()

# Neither the installed program nor the one in the build tree looks for libraries in the working
# directory, which an empty entry of the search path stands for.
foreach(binary ${program} ${BUILD_DIR}/zelk)
    execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]]*)\\]" found "${dynamic}")
    set(search_path "${CMAKE_MATCH_2}")
    if(found AND search_path MATCHES "(^|:)(:|$)")
        message(FATAL_ERROR "${binary} searches the working directory: '${search_path}'")
    endif()
endforeach()

# The loader finds every library the program needs with no help from the environment, and
# liboxlindp (once the program uses it) is the installed copy.
execute_process(COMMAND env -u LD_LIBRARY_PATH ldd ${program}
    OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR libraries MATCHES "not found")
    message(FATAL_ERROR "the installed zelk misses a library:\n${libraries}")
endif()
if(libraries MATCHES "liboxlindp\\.so\\.0 => ([^\n]*) \\(0x")
    file(REAL_PATH "${CMAKE_MATCH_1}" loaded_library)
    file(REAL_PATH "${library}" installed_library)
    if(NOT loaded_library STREQUAL installed_library)
        message(FATAL_ERROR "the installed zelk loads ${loaded_library}, not ${installed_library}")
    endif()
endif()

# And it runs from there, with no display: its version needs no window.
execute_process(COMMAND env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY ${program} --version
    OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT version MATCHES "^zelk ")
    message(FATAL_ERROR "the installed zelk does not run: ${status} ${version}${errors}")
endif()

foreach(file share/applications/com.quorvane.zelk.desktop
             share/metainfo/com.quorvane.zelk.metainfo.xml
             share/icons/hicolor/scalable/apps/com.quorvane.zelk.svg
             share/man/man1/zelk.1.gz
             share/doc/zelk/copyright)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# Every PNG is in the folder of its size: a desktop takes the folder's word for it.
foreach(size 16 22 24 32 48 64 128 256)
    set(icon ${prefix}/share/icons/hicolor/${size}x${size}/apps/com.quorvane.zelk.png)
    if(NOT EXISTS ${icon})
        message(FATAL_ERROR "not installed: the ${size}x${size} icon")
    endif()
    # PNG: 8-byte signature, IHDR length and type, then width and height as 32-bit big-endian.
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width_hex)
    string(SUBSTRING "${header}" 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "the icon in ${size}x${size} is ${width}x${height}")
    endif()
endforeach()
