# One static library of the JUCE modules, shared by the application, the tools and the
# tests, so the modules are compiled once per configuration. (The plug-in builds its own
# copy through juce_add_plugin, with the plug-in client's settings.)
include_guard(GLOBAL)
find_package(JUCE CONFIG REQUIRED)

set(KORVO_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0
    JUCE_JACK=1 JUCE_ALSA=1 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

add_library(korvo_juce STATIC)
if(KORVO_BUILD_GUI)
    set(KORVO_JUCE_MODULES juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
        juce::juce_audio_processors juce::juce_audio_utils)
    # The host tests load the built Korvo-PLG bundles through JUCE's hosting classes.
    set(KORVO_JUCE_HOST_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
else()
    # Headless configurations (the sanitizer builds) need only the non-GUI modules, plus
    # graphics and gui_basics: the plug-in's envelope type is a Component, and its model
    # tests run here too. No window is ever opened, so no display is needed.
    set(KORVO_JUCE_MODULES juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_audio_basics)
endif()
# The distribution's JUCE uses the system zlib, libpng and libjpeg instead of its own copies.
find_package(ZLIB REQUIRED)
target_link_libraries(korvo_juce
    PRIVATE ${KORVO_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags ZLIB::ZLIB)
# juce_graphics (in every configuration) decodes images with them.
target_link_libraries(korvo_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(korvo_juce PUBLIC ${KORVO_JUCE_DEFINITIONS}
    JUCE_JACK_CLIENT_NAME="Korvo" JUCE_STANDALONE_APPLICATION=1 ${KORVO_JUCE_HOST_DEFINITIONS})
# Consumers see the modules' include paths and definitions, but not their sources.
target_include_directories(korvo_juce INTERFACE
    $<TARGET_PROPERTY:korvo_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(korvo_juce INTERFACE
    $<TARGET_PROPERTY:korvo_juce,COMPILE_DEFINITIONS>)
set_target_properties(korvo_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
