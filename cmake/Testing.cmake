# korvo_add_test(<name> SOURCES ... LIBS ... LABELS ...)
# One GoogleTest executable; every test case in it becomes a CTest test with the labels.
# KORVO_ONLY_LABELS (a list) restricts a configuration to the tests carrying one of them,
# so the sanitizer builds compile only what they run.
#
# End-to-end tests list the JACK servers they run in KORVO_JACK_SERVERS_FILE; a test given
# JACK_REGISTRY_CHECK runs after all of them in a run (a fixture's clean-up) and finds
# whether any of those servers left its entry in JACK's shared registry.
set(KORVO_ONLY_LABELS "" CACHE STRING "Build only tests carrying one of these labels")
set(KORVO_JACK_SERVERS_FILE "${CMAKE_BINARY_DIR}/jack-servers.txt")

function(korvo_add_test name)
    cmake_parse_arguments(T "JACK_REGISTRY_CHECK" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(KORVO_ONLY_LABELS)
        set(wanted FALSE)
        foreach(label IN LISTS T_LABELS)
            if(label IN_LIST KORVO_ONLY_LABELS)
                set(wanted TRUE)
            endif()
        endforeach()
        if(NOT wanted)
            return()
        endif()
    endif()
    # End-to-end tests run real servers in real time: alone, so a busy machine doesn't make
    # the dummy driver skip cycles under them.
    set(serial "")
    if("e2e" IN_LIST T_LABELS OR "host" IN_LIST T_LABELS OR "xvfb" IN_LIST T_LABELS)
        set(serial RUN_SERIAL TRUE)
    endif()
    # The other tests run without a display and must not find one. With DISPLAY empty JUCE
    # opens ":0.0", where another program's X server may come and go (an X I/O error then
    # ends the test); Xlib refuses a name without a colon before it tries any connection.
    set(no_display "")
    if(NOT serial)
        set(no_display ENVIRONMENT "DISPLAY=no-display")
    endif()
    set(jack_servers "")
    if(T_JACK_REGISTRY_CHECK)
        set(jack_servers FIXTURES_CLEANUP korvo_jack_servers)
    elseif("e2e" IN_LIST T_LABELS)
        set(jack_servers FIXTURES_REQUIRED korvo_jack_servers)
    endif()
    if(jack_servers)
        list(APPEND jack_servers ENVIRONMENT "KORVO_JACK_SERVERS=${KORVO_JACK_SERVERS_FILE}")
    endif()
    add_executable(${name} ${T_SOURCES})
    # Tests with real servers, windows or programs end within a time limit of their own when
    # they cannot go on, with what they waited for, before CTest's limit kills them silently.
    if(serial)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestTimeLimit.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    korvo_warnings(${name})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300 ${serial} ${no_display} ${jack_servers})
    # The discovery passes its properties through argument lists that split a list value: a
    # test would keep only its first label, and the words after it would be read as property
    # names (so RUN_SERIAL was lost). Set the whole list, and again the properties after it,
    # once the tests are known.
    list(LENGTH T_LABELS label_count)
    if(label_count GREATER 1)
        # Each word in a bracket argument, so a build folder whose path holds a space or a
        # quote is written as it stands.
        set(extra_text "")
        foreach(word IN LISTS serial jack_servers)
            string(APPEND extra_text " [==[${word}]==]")
        endforeach()
        set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
        file(WRITE "${labels_file}"
             "if(${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\""
             " TIMEOUT 300${extra_text})\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
    endif()
endfunction()
