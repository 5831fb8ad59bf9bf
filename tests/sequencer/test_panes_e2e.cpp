// The note grid, ruler and track list of the real Korvo's sequencer window, driven through
// real X input (xdotool) on a private X server with Korvo's output recorded from a private
// JACK server: notes drawn, moved, erased and brought back, each seen in the song file saved
// through File > Save; the ruler's marks; a track row sounding; the view following the play
// cursor.
#include "tests/app/SequencerSession.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

using namespace korvo_e2e;
namespace fs = std::filesystem;

// The sequencer window (client coordinates), 700 pixels wide: a 26-pixel title bar, a
// 40-pixel toolbar, then the scroll view with the 24-pixel ruler over the grid and the
// 200-pixel track list on its left, so about two measures of 240 pixels are in view.
constexpr int kToolbarY = 26 + 20;
constexpr int kArrowX = 104, kPencilX = 140, kEraserX = 176, kPlayX = 256, kStopX = 292;
constexpr int kQuantizeSwX = 546;
constexpr int kRulerY = 26 + 40 + 12;
constexpr int kGridX = 200, kGridY = 26 + 40 + 24;
constexpr int kRow = 45, kDots = 240;

void saveArtifact(const juce::Image& image, const std::string& name)
{
    if (!image.isValid())
        return;
    const fs::path png = artifactDir() / name;
    fs::remove(png);
    juce::FileOutputStream out(juce::File(png.string()));
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

bool dragTo(unsigned long window, int x0, int y0, int x1, int y1)
{
    const std::string w = std::to_string(window);
    const bool ok =
        xdotool({"mousemove", "--window", w, std::to_string(x0), std::to_string(y0)}) &&
        xdotool({"mousedown", "1"}) &&
        xdotool({"mousemove", "--window", w, std::to_string((x0 + x1) / 2), std::to_string(y1)}) &&
        xdotool({"mousemove", "--window", w, std::to_string(x1), std::to_string(y1)}) &&
        xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(300ms);
    return ok;
}

// A track's notes in a song file as (track, measure, clock).
using Notes = std::vector<std::array<int, 3>>;
Notes notesOfTrack(const fs::path& file, int track)
{
    Notes out;
    for (const SongNote& n : songNotes(file))
        if (n.track == track)
            out.push_back({n.track, n.measure, n.clock});
    return out;
}

// Sequencer > Open Panel, the window moved and sized to fit the screen (so it can be
// grabbed), about two measures of the grid in view: returned once it is drawn at that size
// (its status row, at the bottom, in the toolbar's colour).
unsigned long openSequencer(SequencerSession& session)
{
    const unsigned long w = session.openPanel("Korvo Drum Editor ? []");
    if (w == 0)
        return 0;
    xdotool({"windowmove", "--sync", std::to_string(w), "0", "0"});
    xdotool({"windowsize", "--sync", std::to_string(w), "700", "700"});
    const bool drawn = waitFor(
        [&] {
            const juce::Image shot = session.x.grab(w);
            return shot.getWidth() == 700 && shot.getHeight() == 700 &&
                   session.x.share(w, {0, 700 - 14, 400, 12}, kSeqToolbarColour) > 0.5;
        },
        20s);
    if (!drawn) {
        const juce::Image shot = session.x.grab(w);
        saveArtifact(shot, "korvo-seq-panes-sized.png");
        ADD_FAILURE() << "not drawn at 700 x 700: " << shot.getWidth() << " x " << shot.getHeight()
                      << ", " << shot.getPixelAt(10, shot.getHeight() - 8).toString();
    }
    return drawn ? w : 0;
}

} // namespace

TEST(SeqPanesEndToEnd, DrawMoveEraseUndoRulerTrackRowAndFollow)
{
    SequencerSession session("korvo-seqpanes", "korvo-seq-panes.log");
    ASSERT_TRUE(session.start());
    unsigned long seqWindow = openSequencer(session);
    ASSERT_NE(seqWindow, 0u) << "no sequencer window; see " << session.log;
    saveArtifact(session.x.grab(seqWindow), "korvo-seq-panes-open.png");
    const fs::path song = artifactDir() / "korvo-seq-panes.seqkorvo";
    // In the hit band of row 5 (its centre to 10 pixels below); track 6 has no notes in the
    // demo song.
    const int row5 = kGridY + 5 * kRow + 22 + 5;

    // Quantize on (1/8): clicks and drags land on the 60-clock grid.
    ASSERT_TRUE(click(seqWindow, kQuantizeSwX, kToolbarY));
    // The pencil adds a note where clicked: measure 1, clock 240.
    ASSERT_TRUE(click(seqWindow, kPencilX, kToolbarY));
    ASSERT_TRUE(click(seqWindow, kGridX + kDots + kDots / 2, row5));
    saveArtifact(session.x.grab(seqWindow), "korvo-seq-panes-pencil.png");
    ASSERT_TRUE(session.save(seqWindow, song)) << "File > Save failed; see " << session.log;
    EXPECT_EQ(notesOfTrack(song, 5), (Notes{{5, 1, 240}}));
    // The title names the file once it is written.
    ASSERT_TRUE(waitFor(
        [&] { return (seqWindow = session.x.find("Korvo Drum Editor korvo-seq-panes []")) != 0; },
        10s));

    // With the arrow, a drag moves it to measure 2, clock 0.
    ASSERT_TRUE(click(seqWindow, kArrowX, kToolbarY));
    ASSERT_TRUE(dragTo(seqWindow, kGridX + kDots + kDots / 2, row5, kGridX + 2 * kDots, row5));
    ASSERT_TRUE(session.save(seqWindow, song));
    EXPECT_EQ(notesOfTrack(song, 5), (Notes{{5, 2, 0}}));

    // The eraser removes it; Ctrl+Z brings it back.
    ASSERT_TRUE(click(seqWindow, kEraserX, kToolbarY));
    ASSERT_TRUE(click(seqWindow, kGridX + 2 * kDots, row5));
    ASSERT_TRUE(session.save(seqWindow, song));
    EXPECT_TRUE(notesOfTrack(song, 5).empty());
    // Keys go to the view after a click on the corner above the track list.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(seqWindow)}));
    ASSERT_TRUE(click(seqWindow, 100, kRulerY));
    ASSERT_TRUE(keys({"ctrl+z"}));
    ASSERT_TRUE(session.save(seqWindow, song));
    EXPECT_EQ(notesOfTrack(song, 5), (Notes{{5, 2, 0}}));

    // A left click on the ruler at measure 2 moves the cursor and start marks there (the
    // start mark, cyan, drawn over the green cursor).
    ASSERT_TRUE(click(seqWindow, kGridX + kDots + 60, kRulerY));
    {
        juce::Image shot;
        const bool cyan = waitFor(
            [&] {
                shot = session.x.grab(seqWindow);
                return shot.getPixelAt(kGridX + kDots + 60, kGridY + 20) ==
                       juce::Colour(0, 255, 255);
            },
            10s);
        saveArtifact(shot, "korvo-seq-panes-ruler.png");
        EXPECT_TRUE(cyan) << shot.getPixelAt(kGridX + kDots + 60, kGridY + 20).toString();
    }

    // A click on track 1's row sounds its instrument in Korvo's output.
    session.client.recordAgain();
    ASSERT_TRUE(click(seqWindow, 50, kGridY + 20));
    EXPECT_TRUE(
        waitFor([&] { return !onsets(session.client, session.client.recorded()).empty(); }, 20s))
        << "not heard; see " << session.log;

    // Played from there, the cursor runs past the right edge within the demo song's four
    // measures: the view moves its measure to the left edge, so the start mark leaves the
    // view and the green cursor stays in it. At 120 quarter notes a minute that is some two
    // seconds in, and the song ends some four seconds later.
    ASSERT_TRUE(session.press(seqWindow, kPlayX, kToolbarY));
    juce::Image playing;
    int green = 0, cyan = 0;
    const bool followed = waitFor(
        [&] {
            playing = session.x.grab(seqWindow);
            green = cyan = 0;
            for (int x = kGridX + 2; x < playing.getWidth(); ++x) {
                const juce::Colour c = playing.getPixelAt(x, kGridY + 20);
                green += c == juce::Colour(0, 255, 0);
                cyan += c == juce::Colour(0, 255, 255);
            }
            return green >= 1 && cyan == 0;
        },
        20s);
    ASSERT_TRUE(click(seqWindow, kStopX, kToolbarY));
    saveArtifact(playing, "korvo-seq-panes-follow.png");
    EXPECT_TRUE(followed) << green << " pixels of the green cursor in view, " << cyan
                          << " of the start mark: the view did not follow";
}
