cmake_minimum_required(VERSION 3.25)
# `cmake --install` of the library's two components puts the library, its headers and its CMake
# package in place, and a program of the suite finds them with find_package(oxlindp), builds and
# runs, without this source tree.
# Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -DCXX=<compiler> -DGENERATOR=<generator>
#         -DCONSUMER=<consumer project> -DCXXFLAGS=<the build's compiler flags> -P ...
# The build's flags go to the consumer, so that a sanitizer build links a consumer alike.
file(REMOVE_RECURSE ${PREFIX})
function(install_component component)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                            --component ${component}
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install --component ${component} failed")
    endif()
endfunction()

# The runtime component (the package liboxlindp0) holds the library under its soname and nothing
# a build needs: no link name, header or CMake package, which are the development component's.
install_component(oxlindp)
file(GLOB_RECURSE runtime RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file ${runtime})
    if(NOT file MATCHES "/liboxlindp\\.so\\.0(\\.[0-9.]+)?$|^share/(doc|lintian)/")
        message(FATAL_ERROR "the runtime component installs ${file}")
    endif()
endforeach()
if(NOT runtime MATCHES "liboxlindp\\.so\\.0")
    message(FATAL_ERROR "the runtime component installs no liboxlindp.so.0: ${runtime}")
endif()

install_component(oxlindp_dev)
foreach(file include/oxlindp/storage/oxlin_dp_data.h include/oxlindp/storage/oxlindp_export.h)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

set(consumer_build ${PREFIX}/consumer-build)
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${consumer_build} -G ${GENERATOR}
            -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
            "-DCMAKE_CXX_FLAGS=${CXXFLAGS}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "find_package(oxlindp) fails on what was installed:\n${output}${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${consumer_build}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "a program cannot be built on the installed library:\n${output}${errors}")
endif()
execute_process(COMMAND ${consumer_build}/consumer RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program built on the installed library failed: ${output}")
endif()
