// Change messages: asynchronous delivery on the message thread, coalesced to the last code.
#include "plugin/processor/KorvoParameter.h"
#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvo::plg {
namespace {

using N = ParamterNotify;
using test::ChangeRecorder;
using test::runMessageLoopUntil;

class NotifierTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    KorvoParameter model;
    ChangeRecorder recorder{*model.mNotify};

    // Lets the loop run until a message came, then a little longer to catch extra ones.
    void runLoop()
    {
        runMessageLoopUntil([this] { return !recorder.codes.empty(); });
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
};

TEST_F(NotifierTest, TwoChangesBeforeDeliveryGiveOneCallbackWithTheLastCode)
{
    auto& partial = *model.mInst[4]->mPartial[2];
    partial.mVcf->setCutoff(800.0f);            // chg_vcf
    partial.mOsc->mPitchEnv->add({0.0f, 1.0f}); // chg_pitch_env
    EXPECT_TRUE(recorder.codes.empty()) << "delivery is asynchronous";

    runLoop();
    EXPECT_EQ(recorder.codes, std::vector<int>{N::chg_pitch_env});

    // A later change is a new message.
    model.setCurrentPartial(3);
    runLoop();
    EXPECT_EQ(recorder.codes, (std::vector<int>{N::chg_pitch_env, N::chg_kit}));
    EXPECT_TRUE(recorder.allOnMessageThread);
}

TEST_F(NotifierTest, ChangesFromAnotherThreadArriveOnTheMessageThread)
{
    std::thread host([this] {
        model.mInst[0]->setLevel(-12.0f);
        model.mInst[0]->setPan(30);
    });
    host.join();

    runLoop();
    EXPECT_EQ(recorder.codes, std::vector<int>{N::chg_inst});
    EXPECT_TRUE(recorder.allOnMessageThread);
    EXPECT_EQ(model.mInst[0]->mPan, 30);
}

TEST_F(NotifierTest, NothingIsDeliveredForUnchangedValues)
{
    model.mInst[0]->setPan(64);
    model.mInst[0]->mPartial[0]->mBiquad1->setFreq(22000.0f);
    model.mInst[0]->mPartial[0]->mOsc->mPitchEnv->remove(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(recorder.codes.empty());
}

} // namespace
} // namespace korvo::plg
