// Set-up of the song tests: the file-test kit and panels, plus a sequencer hub whose
// settings are loaded from the fixture's in-memory store.
#pragma once

#include "app/sequencer/SequencerView.h"
#include "tests/file/FileTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace korvo::test {

class SongFileTest : public KitFileTest
{
protected:
    void SetUp() override
    {
        KitFileTest::SetUp();
        m_view.set1.initData();
    }

    SequencerData& song() { return *m_view.getSeq(); }

    // The song a fresh sequencer window shows.
    SequencerData& freshSong()
    {
        song().SetDefaultDrumMap();
        song().SetDummyData();
        return song();
    }

    // The text beneath each alert (the headline for alerts without one).
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        for (const AlertRequest& a : m_dialogs.alerts())
            texts.push_back(a.informativeText.empty() ? a.messageText : a.informativeText);
        return texts;
    }

    SequencerView m_view;
};

} // namespace korvo::test
