# KORVO_SANITIZE selects an instrumented build: "address" (ASan + UBSan), "thread" (TSan) or
# "fuzzer" (clang only: ASan + UBSan with libFuzzer's coverage in every library, so the
# fuzz targets of tests/fuzz see into the readers they drive).
set(KORVO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(KORVO_SANITIZE STREQUAL "address")
    # GCC's "undefined" leaves out float-to-int overflow; the saturating conversions of the
    # file readers and the engine must stay checked too.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(KORVO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(KORVO_SANITIZE STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KORVO_SANITIZE=fuzzer needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT KORVO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KORVO_SANITIZE must be empty, address, thread or fuzzer")
endif()
