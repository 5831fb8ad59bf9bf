// Loading the built Korvo-PLG bundles through JUCE's hosting classes, with HOME in a
// temporary folder so no installed copy shadows the build.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace korvo::plg::test {

// HOME (and LV2_PATH) point away from any installed plug-ins before anything reads them.
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvo-plg-host-XXXXXX").string();
        const char* dir = mkdtemp(pattern.data());
        ASSERT_NE(dir, nullptr);
        home = dir;
        setenv("HOME", dir, 1);
        unsetenv("LV2_PATH");
    }
    void TearDown() override { juce::File(home).deleteRecursively(); }

    juce::String home;
};

// Loads a fresh instance of the VST3 or the LV2 bundle, prepared at rate and block; `format`
// is created on first use and must outlive the instance.
inline std::unique_ptr<juce::AudioPluginInstance>
loadKorvoPlg(std::unique_ptr<juce::AudioPluginFormat>& format, bool vst3, double rate, int block)
{
    juce::OwnedArray<juce::PluginDescription> found;
    if (vst3) {
        if (format == nullptr)
            format = std::make_unique<juce::VST3PluginFormat>();
        // .../Korvo-PLG.vst3/Contents/x86_64-linux/Korvo-PLG.so
        const juce::File bundle = juce::File(KORVO_PLG_VST3_BINARY)
                                      .getParentDirectory()
                                      .getParentDirectory()
                                      .getParentDirectory();
        format->findAllTypesForFile(found, bundle.getFullPathName());
    } else {
        if (format == nullptr) {
            format = std::make_unique<juce::LV2PluginFormat>();
            // The folder that holds the bundle, then the plug-in's URI.
            const juce::File lv2Folder =
                juce::File(KORVO_PLG_LV2_BINARY).getParentDirectory().getParentDirectory();
            const auto uris = format->searchPathsForPlugins(
                juce::FileSearchPath(lv2Folder.getFullPathName()), true, false);
            EXPECT_TRUE(uris.contains(KORVO_PLG_LV2_URI));
        }
        format->findAllTypesForFile(found, KORVO_PLG_LV2_URI);
    }
    if (found.isEmpty()) {
        ADD_FAILURE() << "no plug-in found";
        return nullptr;
    }
    juce::String error;
    auto instance = format->createInstanceFromDescription(*found[0], rate, block, error);
    EXPECT_NE(instance, nullptr) << error;
    if (instance != nullptr)
        instance->prepareToPlay(rate, block);
    return instance;
}

} // namespace korvo::plg::test
