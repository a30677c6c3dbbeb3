cmake_minimum_required(VERSION 3.25)
# oxlindp.dll exports the functions of liboxlindp.so under the same names, and its import library
# gives a program of the suite each of them. Run as:
#   cmake -DOBJDUMP=<objdump> -DNM=<MinGW nm> -DDLL=<oxlindp.dll> -DIMPORT_LIBRARY=<.dll.a>
#         -DLINUX_NM=<nm> -DLINUX_LIBRARY=<liboxlindp.so> -P oxlindp_windows_exports.cmake
if(NOT EXISTS "${LINUX_LIBRARY}")
    message(FATAL_ERROR "${LINUX_LIBRARY} is missing: build the preset core first "
                        "(ZELK_PRESET=windows scripts/test does)")
endif()

function(listing output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed")
    endif()
    string(REPLACE "\n" ";" lines "${text}")
    set(${output} "${lines}" PARENT_SCOPE)
endfunction()

# objdump -p: the export table's "[Ordinal/Name Pointer] Table", one "[ n] name" a line.
listing(lines ${OBJDUMP} -p "${DLL}")
set(windows)
set(in_table OFF)
foreach(line IN LISTS lines)
    if(line MATCHES "Ordinal/Name Pointer")
        set(in_table ON)
    elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
        list(APPEND windows "${CMAKE_MATCH_1}")
    elseif(in_table)
        set(in_table OFF)
    endif()
endforeach()

listing(lines ${LINUX_NM} -D --defined-only "${LINUX_LIBRARY}")
set(linux)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
        list(APPEND linux "${CMAKE_MATCH_1}")
    endif()
endforeach()

# The import library: a thunk and an import pointer (__imp_) for every exported name.
listing(lines ${NM} "${IMPORT_LIBRARY}")
set(imported)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ I __imp_(.+)$")
        list(APPEND imported "${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(set windows linux imported)
    list(REMOVE_DUPLICATES ${set})
    list(SORT ${set})
endforeach()
if(NOT linux)
    message(FATAL_ERROR "no exports read from ${LINUX_LIBRARY}")
endif()
if(NOT windows STREQUAL linux OR NOT imported STREQUAL linux)
    list(JOIN linux "\n  " linux_text)
    list(JOIN windows "\n  " windows_text)
    list(JOIN imported "\n  " imported_text)
    message(FATAL_ERROR "liboxlindp.so exports:\n  ${linux_text}\noxlindp.dll exports:\n  "
                        "${windows_text}\nits import library gives:\n  ${imported_text}")
endif()
list(LENGTH linux count)
message(STATUS "oxlindp.dll and its import library give the ${count} names of liboxlindp.so")
