# Strict warnings for our own targets; third-party code (JUCE modules) is left alone.
function(korvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()
