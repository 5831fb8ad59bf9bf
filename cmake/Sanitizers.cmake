# KORVO_SANITIZE selects an instrumented build: "address" (ASan + UBSan) or "thread" (TSan).
set(KORVO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(KORVO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(KORVO_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT KORVO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KORVO_SANITIZE must be empty, address or thread")
endif()
