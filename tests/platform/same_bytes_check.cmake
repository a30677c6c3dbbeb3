cmake_minimum_required(VERSION 3.25)
# The Windows build writes the bytes that the Linux build writes for the same input: the data
# file, the text report and the groups as CSV (sample_files_writer), and the text report and the
# CSV of zelk-calc for one equipment list. Run as:
#   cmake -DEMULATOR=<wine> -DLINUX_WRITER=... -DWINDOWS_WRITER=... -DLINUX_CALC=...
#         -DWINDOWS_CALC=... -DWORK=<folder> -P same_bytes_check.cmake
foreach(program LINUX_WRITER LINUX_CALC)
    if(NOT EXISTS "${${program}}")
        message(FATAL_ERROR "${${program}} is missing: build the preset core first "
                            "(ZELK_PRESET=windows scripts/test does)")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(list "设备容量Ps(kW),需用系数Kx,功率因数cosφ\n100,0.8,0.8\n50,0.7,0.85\n7.5,1,1\n0.37,0.2,0.5\n")
foreach(system linux windows)
    file(MAKE_DIRECTORY "${WORK}/${system}")
    file(WRITE "${WORK}/${system}/设备表.csv" "${list}")
endforeach()

function(run folder)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
    endif()
endfunction()

set(calc_args 设备表.csv --kt 0.9 --txt 计算书.txt --csv 设备组.csv)
run("${WORK}/linux" "${LINUX_WRITER}")
run("${WORK}/linux" "${LINUX_CALC}" ${calc_args})
run("${WORK}/windows" ${EMULATOR} "${WINDOWS_WRITER}")
run("${WORK}/windows" ${EMULATOR} "${WINDOWS_CALC}" ${calc_args})

set(different)
foreach(name ZELK.Oxd Zelkcal.txt groups.csv groups-gbk.csv 计算书.txt 设备组.csv)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        "${WORK}/linux/${name}" "${WORK}/windows/${name}" RESULT_VARIABLE status)
    if(status EQUAL 0)
        file(SIZE "${WORK}/linux/${name}" size)
        message(STATUS "the same ${size} bytes on Windows as on Linux: ${name}")
    else()
        list(APPEND different "${name}")
    endif()
endforeach()
if(different)
    message(FATAL_ERROR "Windows wrote other bytes than Linux (see ${WORK}): ${different}")
endif()
