# Fails, naming the file and the line, when a source of src/rules includes anything but another
# file of src/rules ("rules/...") or a header of the C++ standard library.
# Usage: cmake -DRULES_DIR=<src/rules> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype deque exception execution expected filesystem format forward_list fstream functional
    future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
    map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
    ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version)

if(NOT RULES_DIR OR NOT IS_DIRECTORY "${RULES_DIR}")
    message(FATAL_ERROR "RULES_DIR is not a folder: '${RULES_DIR}'")
endif()
file(GLOB_RECURSE sources "${RULES_DIR}/*.h" "${RULES_DIR}/*.cpp")
if(NOT sources)
    message(FATAL_ERROR "no sources in ${RULES_DIR}")
endif()

set(faults)
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            if(NOT CMAKE_MATCH_1 MATCHES "^rules/[A-Za-z0-9_]+\\.h$")
                list(APPEND faults "${source}: ${line}")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                list(APPEND faults "${source}: ${line}")
            endif()
        else()
            list(APPEND faults "${source}: ${line}")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "the rules include more than themselves and the standard library:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of the rules include only the rules and the standard library")
