cmake_minimum_required(VERSION 3.25)
# The library's dynamic symbols are exactly the data tree's constructor, destructor and its
# thirteen operations. Run as: cmake -DNM=<nm> -DLIBRARY=<liboxlindp.so> -P oxlindp_exports.cmake
set(expected
    "COxlinDpData::COxlinDpData"
    "COxlinDpData::~COxlinDpData"
    "COxlinDpData::ClearDataFromMemory"
    "COxlinDpData::DeleteSubKey"
    "COxlinDpData::GetSubKeyIndex"
    "COxlinDpData::GetSubValueFromKey"
    "COxlinDpData::GetSubValueFromPath"
    "COxlinDpData::ReadDataFromBuffer"
    "COxlinDpData::ReadDataFromOxdFile"
    "COxlinDpData::RenameSubKey"
    "COxlinDpData::SetMainValue"
    "COxlinDpData::SetSubValue"
    "COxlinDpData::SetValueToSubKey"
    "COxlinDpData::WriteDataToBuffer"
    "COxlinDpData::WriteDataToOxdFile")

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(found)
set(unexpected)
foreach(line IN LISTS lines)
    # "<address> <type> <name>(<arguments>)"; the name is what counts, each constructor and
    # destructor has two entries.
    if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^(]+)")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST expected)
        list(APPEND found "${name}")
    else()
        list(APPEND unexpected "${line}")
    endif()
endforeach()

set(missing)
foreach(name IN LISTS expected)
    if(NOT name IN_LIST found)
        list(APPEND missing "${name}")
    endif()
endforeach()

if(unexpected OR missing)
    list(JOIN unexpected "\n  " unexpected_text)
    list(JOIN missing "\n  " missing_text)
    message(FATAL_ERROR "Exported but not part of the interface:\n  ${unexpected_text}\n"
                        "Part of the interface but not exported:\n  ${missing_text}")
endif()
list(REMOVE_DUPLICATES found)
list(LENGTH found count)
message(STATUS "liboxlindp exports the ${count} members of COxlinDpData and nothing else")
