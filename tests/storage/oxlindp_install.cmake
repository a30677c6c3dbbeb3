cmake_minimum_required(VERSION 3.25)
# `cmake --install` puts the library and its headers in place, and a program of the suite builds
# and runs against what was installed, without this source tree.
# Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -DCXX=<compiler> -DSOURCE=<consumer.cpp> -P ...
# with -DCXXFLAGS=<the build's compiler flags>, so that a sanitizer build links a consumer alike.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                        --component oxlindp
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file include/storage/oxlin_dp_data.h include/storage/oxlindp_export.h)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(GLOB libraries ${PREFIX}/lib*/liboxlindp.so)
file(GLOB configs ${PREFIX}/lib*/cmake/OxlinDp/OxlinDpConfig.cmake)
if(NOT libraries OR NOT configs)
    message(FATAL_ERROR "liboxlindp.so or its CMake package is not installed below ${PREFIX}")
endif()
get_filename_component(libdir ${libraries} DIRECTORY)

separate_arguments(extra_flags UNIX_COMMAND "${CXXFLAGS}")
execute_process(
    COMMAND ${CXX} ${extra_flags} -std=c++20 -I${PREFIX}/include ${SOURCE} -L${libdir} -loxlindp
            -Wl,-rpath,${libdir} -o ${PREFIX}/consumer
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "a program cannot be built on the installed library:\n${errors}")
endif()
execute_process(COMMAND ${PREFIX}/consumer RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program built on the installed library failed: ${output}")
endif()
