// The graph-editor windows of the partial pages on a private X server: one window per kind
// in the instrument window's six slots, their titles and content sizes, a second click that
// only raises, the front page retargeting every open editor without storing anything, a close
// button emptying its own slot, another instrument closing all six, the instrument window
// destroyed with all six open, and a window that keeps its size against an outside client
// until that client insists.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "plugin/editor/envelope/ScaleEnvDraw.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"
#include "tests/plugin_editor/EditorHarness.h"
#include "tests/plugin_editor/PartialShown.h"
#include "tests/plugin_editor/OffGridValues.h"
#include "tests/support/XWindows.h"
#include "tests/support/XvfbMain.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

using Window = PeriodicPartialComponent::BasicWindow;

// The ceiling on a wait for what a click or another client brings about, which a passing run
// stops waiting for as soon as it is there.
constexpr int kLimitMs = 10000;

void pump(int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// Runs the message loop until every message posted before now has been delivered.
void deliverPosted()
{
    auto delivered = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    runMessageLoopUntil([&] { return *delivered; }, kLimitMs);
}

// A click as the button's own click message delivers it, done once that message is.
void click(juce::Button& b)
{
    b.triggerClick();
    deliverPosted();
}

// The partial the editor in an open window shows.
int partialOf(Window* w)
{
    return partialShownBy(w->getContentComponent());
}

int desktopWindows()
{
    return juce::Desktop::getInstance().getNumComponents();
}

class PartialWindows : public ::testing::Test
{
protected:
    std::unique_ptr<KorvoParameter> model = makeDefaultKit();
    std::unique_ptr<InstComponent> inst = std::make_unique<InstComponent>(0, model.get());
    const int before = desktopWindows();

    // The six slots in the order the pages check them.
    std::array<Window*, 6> slots() const
    {
        return {inst->pitchEnvWindow, inst->ampEnvWindow, inst->waveShapeWindow,
                inst->biquadWindow,   inst->vcfEnvWindow, inst->vcaEnvWindow};
    }
    void clickAllTitles(PeriodicPartialComponent& page)
    {
        for (auto* b : {page.pitchEnvButton.get(), page.ampEnvButton.get(),
                        page.waveShapeButton.get(), page.biquad1Button.get(),
                        page.biquad2Button.get(), page.vcfEnvButton.get(), page.vcaEnvButton.get()})
            click(*b);
    }
    template <typename Editor> Editor* editorIn(Window* w) const
    {
        return w != nullptr ? dynamic_cast<Editor*>(w->getContentComponent()) : nullptr;
    }
};

TEST_F(PartialWindows, TitleButtonsOpenOneWindowOfEachKind)
{
    inst->partialTabs->setCurrentTabIndex(2);
    ASSERT_EQ(model->mCurrentPartial, 2);
    PeriodicPartialComponent& page = *inst->page(2);
    clickAllTitles(page);

    const struct
    {
        Window* window;
        const char* title;
        int w, h;
    } expected[] = {
        {inst->pitchEnvWindow, "Pitch Env [1]", 802, 450},
        {inst->ampEnvWindow, "AMP Env [1]", 802, 450},
        {inst->waveShapeWindow, "Wave Shape [1][3]", 364, 364}, // its editor's own size
        {inst->biquadWindow, "Biquad Filter [1]", 599, 750},
        {inst->vcfEnvWindow, "VCF Env [1]", 802, 450},
        {inst->vcaEnvWindow, "VCA Env [1]", 802, 450},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        ASSERT_NE(e.window, nullptr);
        EXPECT_EQ(e.window->getName(), e.title);
        EXPECT_TRUE(e.window->isOnDesktop());
        EXPECT_TRUE(e.window->isVisible());
        EXPECT_EQ(e.window->owner, &page);
        EXPECT_EQ(e.window->getBackgroundColour(), juce::Colour(0xff0e345au));
        EXPECT_NE(e.window->getCloseButton(), nullptr);
        EXPECT_EQ(e.window->getMinimiseButton(), nullptr);
        EXPECT_EQ(e.window->getMaximiseButton(), nullptr);
        // The content area has the table's size; title bar and border come on top.
        auto* content = e.window->getContentComponent();
        EXPECT_EQ(content->getWidth(), e.w);
        EXPECT_EQ(content->getHeight(), e.h);
        EXPECT_EQ(e.window->getWidth(), e.w + 2);
        EXPECT_EQ(e.window->getHeight(), e.h + 26 + 2);
    }
    EXPECT_EQ(desktopWindows(), before + 6);
    // Each editor works on the page's instrument and partial.
    auto* shape = editorIn<WaveShapeDraw>(inst->waveShapeWindow);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->mGraph, juce::Rectangle<float>(32, 32, 300, 300)); // square
    EXPECT_EQ(shape->mPartialIndex, 2);
    auto* biquad = editorIn<BiquadDraw>(inst->biquadWindow);
    ASSERT_NE(biquad, nullptr);
    EXPECT_EQ(biquad->mStageIndex, 0); // biquad 1 was clicked first
    EXPECT_EQ(editorIn<AmpEnvDraw>(inst->ampEnvWindow)->mEnvType, ParamEnvelope::env_osc_amp);
    EXPECT_EQ(editorIn<AmpEnvDraw>(inst->vcaEnvWindow)->mEnvType, ParamEnvelope::env_vca);
    EXPECT_NE(editorIn<PitchEnvDraw>(inst->pitchEnvWindow), nullptr);
    EXPECT_NE(editorIn<FreqEnvDraw>(inst->vcfEnvWindow), nullptr);

    // A second click, from this page or another, only raises the open window.
    const auto open = slots();
    clickAllTitles(page);
    clickAllTitles(*inst->page(6));
    EXPECT_EQ(slots(), open);
    EXPECT_EQ(desktopWindows(), before + 6);
    EXPECT_EQ(editorIn<BiquadDraw>(inst->biquadWindow)->mStageIndex, 0);
    click(*page.pitchEnvButton);
    EXPECT_TRUE(
        runMessageLoopUntil([&] { return inst->pitchEnvWindow->isActiveWindow(); }, kLimitMs));
    click(*page.waveShapeButton);
    EXPECT_TRUE(
        runMessageLoopUntil([&] { return inst->waveShapeWindow->isActiveWindow(); }, kLimitMs));
}

TEST_F(PartialWindows, EditorsFollowThePageInFront)
{
    inst->partialTabs->setCurrentTabIndex(1);
    clickAllTitles(*inst->page(1));

    // "Partial 5" in the AMP Env window: page 5 comes to the front and takes every editor.
    auto* amp = editorIn<AmpEnvDraw>(inst->ampEnvWindow);
    ASSERT_NE(amp, nullptr);
    click(*amp->mPartialButtons.at(4));
    ASSERT_TRUE(runMessageLoopUntil([&] { return inst->partialTabs->getCurrentTabIndex() == 4; },
                                    kLimitMs));
    // The front page's partial, stored and shown by every open editor.
    const auto allAt = [&](int k) {
        for (auto* w : slots())
            if (w != nullptr && partialOf(w) != k)
                return false;
        return model->mCurrentPartial == k;
    };
    runMessageLoopUntil([&] { return allAt(4); }, kLimitMs);
    EXPECT_EQ(model->mCurrentPartial, 4);
    ParameterPartial& p5 = *model->mInst[0]->mPartial[4];
    auto* pitch = editorIn<PitchEnvDraw>(inst->pitchEnvWindow);
    EXPECT_EQ(pitch->mPartialIndex, 4);
    EXPECT_EQ(amp->mPartialIndex, 4);
    auto* shape = editorIn<WaveShapeDraw>(inst->waveShapeWindow);
    EXPECT_EQ(shape->mPartialIndex, 4);
    EXPECT_EQ(shape->mWaveShape, p5.mOsc->mWaveShape);
    auto* biquad = editorIn<BiquadDraw>(inst->biquadWindow);
    EXPECT_EQ(biquad->mPartialIndex, 4);
    EXPECT_EQ(biquad->mBiquad[0], p5.mBiquad1);
    EXPECT_EQ(editorIn<FreqEnvDraw>(inst->vcfEnvWindow)->mPartialIndex, 4);
    EXPECT_EQ(editorIn<AmpEnvDraw>(inst->vcaEnvWindow)->mPartialIndex, 4);

    // Selecting a tab retargets them again.
    inst->partialTabs->setCurrentTabIndex(7);
    runMessageLoopUntil([&] { return allAt(7); }, kLimitMs);
    EXPECT_EQ(model->mCurrentPartial, 7);
    EXPECT_EQ(pitch->mPartialIndex, 7);
    EXPECT_EQ(shape->mWaveShape, model->mInst[0]->mPartial[7]->mOsc->mWaveShape);
}

// Values the knobs cannot show survive the six graph windows opened on them and taken through
// the eight pages, by the tabs and by an editor's own partial buttons.
TEST_F(PartialWindows, LookingThroughEveryWindowStoresNothing)
{
    inst.reset();
    storeOffGridValues(*model, 0);
    const auto document = documentOf(*model);
    const std::vector<std::string> none;
    inst = std::make_unique<InstComponent>(0, model.get());
    pump();
    clickAllTitles(*inst->page(0));
    for (int k = 0; k < 8; ++k) {
        click(*inst->partialTabs->getTabbedButtonBar().getTabButton(k));
        runMessageLoopUntil([&] { return model->mCurrentPartial == k; }, kLimitMs);
        ASSERT_EQ(model->mCurrentPartial, k);
    }
    click(*editorIn<AmpEnvDraw>(inst->ampEnvWindow)->mPartialButtons.at(2));
    ASSERT_TRUE(runMessageLoopUntil([&] { return inst->partialTabs->getCurrentTabIndex() == 2; },
                                    kLimitMs));
    pump(100);
    EXPECT_EQ(changedFields(*document, *documentOf(*model)), none);
    inst.reset();
    pump();
    EXPECT_EQ(changedFields(*document, *documentOf(*model)), none);
}

TEST_F(PartialWindows, ClosingAndSwitchingInstruments)
{
    PeriodicPartialComponent& page = *inst->page(0);
    clickAllTitles(page);
    ASSERT_EQ(desktopWindows(), before + 6);

    // The close button empties only its own slot; the next click opens a new window.
    auto open = slots();
    // Its title-bar buttons work while the window is active.
    inst->vcfEnvWindow->toFront(true);
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return inst->vcfEnvWindow->isActiveWindow(); }, kLimitMs));
    click(*inst->vcfEnvWindow->getCloseButton());
    EXPECT_EQ(inst->vcfEnvWindow, nullptr);
    EXPECT_EQ(desktopWindows(), before + 5);
    const auto now = slots();
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(now[i], i == 4 ? nullptr : open[i]) << i;
    click(*page.vcfEnvButton);
    ASSERT_NE(inst->vcfEnvWindow, nullptr);
    EXPECT_EQ(desktopWindows(), before + 6);

    // The same instrument again keeps them; another one closes all six.
    open = slots();
    inst->changeInst(0);
    EXPECT_EQ(slots(), open);
    inst->changeInst(3);
    for (auto* w : slots())
        EXPECT_EQ(w, nullptr);
    EXPECT_EQ(desktopWindows(), before);
    click(*inst->page(0)->pitchEnvButton);
    ASSERT_NE(inst->pitchEnvWindow, nullptr);
    EXPECT_EQ(inst->pitchEnvWindow->getName(), "Pitch Env [4]");

    // The instrument window destroyed with all six open takes them along.
    clickAllTitles(*inst->page(0));
    EXPECT_EQ(desktopWindows(), before + 6);
    inst.reset();
    pump();
    EXPECT_EQ(desktopWindows(), before);
}

// The window's size as the X server has it, changed by another client as a window manager
// would: one change is undone; a client that changes it again each time gets its way after
// three refusals; once the window has had its size for a while, a change is undone again.
TEST_F(PartialWindows, WindowKeepsItsSizeUntilAnOutsideClientInsists)
{
    XWindows x;
    ASSERT_TRUE(x.ok());
    click(*inst->page(0)->vcfEnvButton);
    ASSERT_NE(inst->vcfEnvWindow, nullptr);
    ASSERT_TRUE(runMessageLoopUntil([&] { return x.find("VCF Env [1]") != 0; }, kLimitMs));
    const unsigned long id = x.find("VCF Env [1]");
    const juce::Rectangle<int> own(802 + 2, 450 + 26 + 2);
    const auto hasSize = [&](juce::Rectangle<int> size) {
        const auto b = x.bounds(id);
        return b.getWidth() == size.getWidth() && b.getHeight() == size.getHeight();
    };
    ASSERT_TRUE(runMessageLoopUntil([&] { return hasSize(own); }, kLimitMs));
    // The times the window took its own size (JUCE's view, which the keeper's resize sets).
    struct Returns : juce::ComponentListener
    {
        juce::Rectangle<int> own;
        int count = 0;
        void componentMovedOrResized(juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized && c.getWidth() == own.getWidth() && c.getHeight() == own.getHeight())
                ++count;
        }
    } returns;
    returns.own = own;
    inst->vcfEnvWindow->addComponentListener(&returns);
    // Longer than a refusal takes, and than the keeper wants its size kept to count a refusal
    // as answered: how long a refusal that does not come is waited for, and how long the
    // window is left with its size.
    const int waitMs = 1500;

    // One change: undone.
    x.resize(id, 400, 300);
    EXPECT_TRUE(runMessageLoopUntil([&] { return hasSize(own); }, kLimitMs));
    EXPECT_EQ(returns.count, 1);
    pump(waitMs);

    // A client that changes it again as soon as it is back.
    int refusals = 0;
    for (int i = 0; i < 6; ++i) {
        x.resize(id, 400 + i, 300);
        if (!runMessageLoopUntil([&] { return hasSize(own); }, refusals < 3 ? kLimitMs : waitMs))
            break;
        ++refusals;
    }
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(returns.count, 4);
    pump(waitMs);
    EXPECT_TRUE(hasSize({403, 300})) << x.bounds(id).toString();
    EXPECT_EQ(returns.count, 4);

    // Given its size back and left with it (counted from when the window has it), the window
    // keeps it again.
    x.resize(id, own.getWidth(), own.getHeight());
    EXPECT_TRUE(runMessageLoopUntil([&] { return returns.count == 5; }, kLimitMs));
    pump(waitMs);
    x.resize(id, 500, 300);
    EXPECT_TRUE(runMessageLoopUntil([&] { return hasSize(own); }, kLimitMs));
    EXPECT_EQ(returns.count, 6);
    inst->vcfEnvWindow->removeComponentListener(&returns);
}

} // namespace

int main(int argc, char** argv)
{
    return korvo::test::xvfbTestMain(argc, argv, "KORVO_PLG_PARTIAL_WINDOWS_XVFB", "1920x1200x24");
}
