// The application as main brings it up (MainWindowFixture), with the instrument edit window
// opened offscreen on a slot over a recording audition engine and a hand-ticked timer.
#pragma once

#include "app/editor/InstEditVC.h"
#include "app/editor/model/EditorGlobals.h"
#include "engine/file/InstParamFile.h"
#include "engine/model/ParameterDrum.h"
#include "engine/model/VoiceParam.h"
#include "tests/editor/AuditionDoubles.h"
#include "tests/mixer/MainWindowFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class EditorWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        vc->viewDidLoad();
        bInstiEditShow = false;
        gCurEditPartialId = 0;
        gCurEditBiquadID = 0;
        gDuration = 1200;
        gVelocity = 127;
        gbRepeatPlay = 0;
    }

    void TearDown() override
    {
        edit.reset();
        bInstiEditShow = false;
        gCurEditPartialId = 0;
        gbRepeatPlay = 0;
        MainWindowFixture::TearDown();
    }

    // A name button pressed on the main window, then the edit window's scene loaded and
    // shown, as the segue does.
    InstEditVC& open(int slot)
    {
        view().nameButton(slot)->onClick();
        auto t = std::make_unique<ManualAuditionTimer>();
        timer = t.get();
        edit = std::make_unique<InstEditVC>(std::move(t), &engine);
        edit->viewDidAppear();
        return *edit;
    }

    InstEditView& panel() { return *edit->mInstEditView; }

    // A folder of this test process's own under the system's temporary folder, made.
    static std::filesystem::path scratchFolder(const std::string& name)
    {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("korvo-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder;
    }

    // A control of the panel by its component ID (its outlet name).
    template <typename T = juce::Component> T* control(const juce::String& id)
    {
        return dynamic_cast<T*>(find(panel(), id));
    }

    static juce::Component* find(juce::Component& root, const juce::String& id)
    {
        for (auto* child : root.getChildren()) {
            if (child->getComponentID() == id)
                return child;
            if (auto* found = find(*child, id))
                return found;
        }
        return nullptr;
    }

    // The kit as a file would hold it, slot by slot, with notes, levels and pans.
    static std::string kitText()
    {
        std::string all;
        for (int i = 0; i < 16; ++i) {
            std::vector<VoiceParam*> one{gVoiceParam[static_cast<std::size_t>(i)]};
            ParameterDrum drum;
            drum.VoiceParam = &one;
            std::string text;
            korvo::file::writeInstArchive(drum, text);
            all += text + std::to_string(gNoteNo[i]) + "," + std::to_string(gInstLevel[i]) + "," +
                   std::to_string(gInstPan[i]) + "\n";
        }
        return all;
    }

    RecordingAuditionEngine engine;
    ManualAuditionTimer* timer = nullptr;
    std::unique_ptr<InstEditVC> edit;
};
