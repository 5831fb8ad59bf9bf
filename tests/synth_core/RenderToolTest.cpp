// korvo-render as a program: the file it writes for the built-in kit, timing of note events,
// options, and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds the fields ReadWav takes from the fmt chunk, plus the data samples split by channel: one
// value into left and one into right for each interleaved frame.
struct Wav
{
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<float> left, right;
};

// Copies four bytes starting at at into v in host byte order; callers keep at + 4 within d.
uint32_t u32(const std::string& d, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

uint16_t u16(const std::string& d, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, d.data() + at, 2);
    return v;
}

bool ReadWav(const fs::path& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must have at least 12 bytes, the RIFF and WAVE tags, and a RIFF size equal to the
    // file length minus 8, so a truncated or padded file is rejected.
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0 ||
        u32(d, 4) != d.size() - 8)
        return false;
    // Walks the chunks in order; each body follows a 4-byte tag and a 4-byte size.
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string tag = d.substr(at, 4);
        const uint32_t size = u32(d, at + 4);
        // A chunk whose body would run past the end of the file fails the whole read.
        if (at + 8 + size > d.size())
            return false;
        if (tag == "fmt ") {
            wav.format = u16(d, at + 8);
            wav.channels = u16(d, at + 10);
            wav.rate = u32(d, at + 12);
            wav.bits = u16(d, at + 22);
        } else if (tag == "data") {
            // The data body is read as 32-bit floats whatever the fmt fields say; the tests check
            // format and bits separately. An empty body leaves both channels empty.
            std::vector<float> all(size / 4);
            if (!all.empty())
                std::memcpy(all.data(), d.data() + at + 8, all.size() * 4);
            // Interleaved pairs are split into the two channels; a trailing unpaired float is
            // dropped.
            for (size_t i = 0; i + 1 < all.size(); i += 2) {
                wav.left.push_back(all[i]);
                wav.right.push_back(all[i + 1]);
            }
            // Returns at the first data chunk, so the format fields stay 0 unless fmt comes before
            // it.
            return true;
        }
        // A body of odd size is followed by one pad byte: a 5-byte chunk advances at by 8 + 5 + 1
        // = 14.
        at += 8 + size + (size & 1);
    }
    // Reached when the file has no data chunk.
    return false;
}

class KorvoRenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep concurrent runs and separate tests out of each other's
        // directories; TearDown deletes the directory.
        dir = fs::temp_directory_path() /
              ("korvo-render-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool; returns its exit status and keeps its stderr.
    int Run(const std::string& args)
    {
        const fs::path err = dir / "stderr.txt";
        // args reach the shell unquoted and are split at spaces. stdout is discarded, and stderr
        // goes to a file that is read back below.
        const std::string cmd =
            std::string(KORVO_RENDER_PATH) + " " + args + " 2>" + err.string() + " >/dev/null";
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        stderrText.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A tool that did not exit normally yields -1, which matches neither 0 nor 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Wav Render(const std::string& args)
    {
        Wav wav;
        const fs::path out = dir / "out.wav";
        // EXPECT rather than ASSERT, so a failed run still returns a Wav, possibly empty; callers
        // ASSERT on its size before indexing into it.
        EXPECT_EQ(Run(args + " -o " + out.string()), 0) << stderrText;
        EXPECT_TRUE(ReadWav(out, wav));
        return wav;
    }

    // Largest absolute value over [from, min(to, size)); an empty range gives 0.
    static float Peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
    {
        float p = 0.0f;
        for (size_t i = from; i < std::min(to, x.size()); ++i)
            p = std::max(p, std::fabs(x[i]));
        return p;
    }

    fs::path dir;
    std::string stderrText;
};

} // namespace

TEST_F(KorvoRenderTool, DefaultKitNoteRendersUntilItsEnvelopeEnds)
{
    // Each --on value is time:note:velocity, here note 35 at velocity 127 at time 0.
    const Wav wav = Render("--on 0:35:127");
    EXPECT_EQ(wav.format, 3);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.bits, 32);
    // Two seconds of decay; the voice ends in the block holding sample 88224.
    EXPECT_EQ(wav.left.size(), 173u * 512u);
    EXPECT_GT(Peak(wav.left, 0, 4410), 0.3f);
    EXPECT_EQ(wav.left, wav.right); // centred
    EXPECT_LT(Peak(wav.left, wav.left.size() - 1000), 1e-4f);
}

TEST_F(KorvoRenderTool, EventsActAtTheFirstBlockBoundaryAtOrAfterTheirTime)
{
    // 0.01 s is frame 441: the note starts with the block at frame 512.
    const Wav wav = Render("--seconds 0.05 --on 0.01:35:127");
    // --seconds 0.05 fixes the length at 0.05 × 44100 = 2205 frames.
    ASSERT_EQ(wav.left.size(), 2205u);
    EXPECT_EQ(Peak(wav.left, 0, 512), 0.0f);
    EXPECT_GT(Peak(wav.left, 512, 600), 0.1f);

    // With 441-frame blocks a boundary falls exactly on frame 441, so the note starts there
    // instead of at 512.
    const Wav exact = Render("--block 441 --seconds 0.05 --on 0.01:35:127");
    EXPECT_EQ(Peak(exact.left, 0, 441), 0.0f);
    EXPECT_GT(Peak(exact.left, 441, 529), 0.1f);
}

TEST_F(KorvoRenderTool, NoteOffNeedsReceptionSwitchedOn)
{
    const Wav ignored = Render("--on 0:35:127 --off 0.1:35");
    // Without --note-off-enabled the --off event changes nothing, so the length equals the full
    // decay in the first test.
    EXPECT_EQ(ignored.left.size(), 173u * 512u);
    // Off at frame 4608: the 40 ms fade ends it two or three blocks later.
    const Wav cut = Render("--note-off-enabled --on 0:35:127 --off 0.1:35");
    // The lower bound is 4608 + 1757 = 6365 frames; the upper bound allows 528 frames more.
    EXPECT_GE(cut.left.size(), 4608u + 1757u);
    EXPECT_LE(cut.left.size(), 4608u + 1757u + 16u + 512u);
}

TEST_F(KorvoRenderTool, MasterGainAndVelocityScaleTheOutput)
{
    const Wav full = Render("--seconds 0.2 --on 0:38:127");
    const Wav half = Render("--seconds 0.2 --master 0.5 --on 0:38:127");
    const Wav soft = Render("--seconds 0.2 --on 0:38:64");
    const Wav none = Render("--seconds 0.2 --master 0 --on 0:38:127");
    // 0.2 × 44100 = 8820 frames.
    ASSERT_EQ(full.left.size(), 8820u);
    EXPECT_EQ(Peak(none.left), 0.0f);
    // The low-pass filter's cutoff does not depend on velocity at depth 0 (offset ~1e-5 Hz),
    // so the softer note is the same wave scaled by (64/127)^2.
    for (size_t i = 0; i < full.left.size(); ++i) {
        // The master gain scales every sample linearly, to within 1e-6.
        ASSERT_NEAR(half.left[i], 0.5f * full.left[i], 1e-6f);
        // 0.253952 is (64/127)², that is 0.503937²; the tolerance here is wider than the one for
        // the master gain.
        ASSERT_NEAR(soft.left[i], 0.253952f * full.left[i], 2e-4f);
    }
}

TEST_F(KorvoRenderTool, NothingToPlayGivesAnEmptyFile)
{
    // With no events the tool still writes a readable stereo header and an empty data chunk.
    const Wav wav = Render("");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_TRUE(wav.left.empty());
}

TEST_F(KorvoRenderTool, BadArgumentsAndUnwritableOutputExitWithStatusTwo)
{
    const std::string out = " -o " + (dir / "x.wav").string();
    // Each case has a missing or malformed option or value, a stray word, or an output path inside
    // a missing directory; every case must exit with 2 and write to stderr.
    const std::string cases[] = {
        "--on 0:35:127", // no output
        "--block 0" + out,
        "--block 8193" + out,
        "--block 12x" + out,
        "--seconds 0" + out,
        "--seconds -1" + out,
        "--master nan" + out,
        "--on 0:200:100" + out,
        "--on 0:35:128" + out,
        "--on x:35:100" + out,
        "--on -1:35:100" + out,
        "--on 0:35" + out,
        "--off 0" + out,
        "--off 0:35:1" + out,
        "--bogus" + out,
        "stray" + out,
        "-o",
        "--on 0:35:127 -o " + (dir / "missing" / "x.wav").string(),
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
        EXPECT_FALSE(stderrText.empty());
    }
    // No rejected case may leave x.wav behind, including those whose arguments were otherwise
    // complete.
    EXPECT_FALSE(fs::exists(dir / "x.wav"));
}

namespace {

// A song file of one track (note, off instrument) with notes "meas,clock,velo,dur,0".
std::string SongFile(int tempo, int note, int offInstrument, const std::vector<std::string>& notes)
{
    // Only the tempo, note, off instrument and notes vary; the other lines are fixed as written,
    // and the note count comes just before the note lines.
    std::string s = "TesselEdit Ver1.3\n44\n" + std::to_string(tempo) +
                    "\n\n\n1\nTrack Ver1.2\nT\n" + std::to_string(note) + "\n" +
                    std::to_string(offInstrument) + "\n50\n0\n127\nFalse\nFalse\n" +
                    std::to_string(notes.size()) + "\n";
    for (const std::string& n : notes)
        s += n + "\n";
    return s + "64\n";
}

// Reads a file into lines without their newlines; a missing file gives an empty vector.
std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(KorvoRenderTool, SongNotesSoundAtTheirStepWhateverTheBlock)
{
    // Tempo 60: 25/3 ms per clock; the notes lie seconds apart, longer than the bass drum.
    const fs::path song = dir / "song.seqkorvo";
    std::ofstream(song) << SongFile(60, 35, -1, {"0,1,127,0,0", "1,7,127,0,0", "2,121,127,0,0"});
    // At 25/3 ms a clock and 480 clocks a measure, "2,121" lies at 8000 + 121 × 25/3 = 9008.3 ms,
    // truncated to 9008. The other two notes give 8.3 and 4058.3.
    const double ticks[] = {8, 4058, 9008}; // MeasToTick, truncated
    // Song events must land on their tick with the default, 512 and 64 block lengths alike, unlike
    // --on events, which wait for a block boundary.
    for (const char* block : {"", " --block 512", " --block 64"}) {
        SCOPED_TRACE(block);
        const fs::path events = dir / "events.txt";
        const Wav wav = Render("--song " + song.string() + " --events " + events.string() + block);
        EXPECT_EQ(Lines(events), (std::vector<std::string>{"8 NoteOn 35 127", "4058 NoteOn 35 127",
                                                           "9008 NoteOn 35 127"}));
        for (double tick : ticks) {
            // Silent up to the tick, sounding within 3 ms after it.
            const size_t at = static_cast<size_t>(tick * 44.1);
            ASSERT_LT(at + 133, wav.left.size());
            // The 10 ms before each note must be near-silent, so the previous note has died away
            // by then.
            EXPECT_LT(Peak(wav.left, at > 441 ? at - 441 : 0, at), 1e-3f) << tick;
            EXPECT_GT(Peak(wav.left, at, at + 133), 1e-2f) << tick;
        }
        // Rendered until the last voice ended.
        EXPECT_LT(Peak(wav.left, wav.left.size() - 100), 1e-4f);
    }
}

TEST_F(KorvoRenderTool, SongGateCutsAndStrikesTheOffInstrument)
{
    const fs::path song = dir / "gate.seqkorvo";
    // At tempo 120 a clock lasts 25/6 ms, so a duration of 120 clocks ends at 500 ms, where the
    // expected events put the note-off and the off-instrument strike.
    std::ofstream(song) << SongFile(120, 35, 38, {"0,0,100,120,1"});
    const fs::path events = dir / "events.txt";
    Render("--note-off-enabled --song " + song.string() + " --events " + events.string());
    EXPECT_EQ(Lines(events),
              (std::vector<std::string>{"0 NoteOn 35 100", "500 NoteOff 35", "500 NoteOn 38 88"}));
    // A missing song file exits with 2 and names the problem on stderr.
    EXPECT_EQ(Run("--song " + (dir / "none.seqkorvo").string() + " -o " + (dir / "x.wav").string()),
              2);
    EXPECT_NE(stderrText.find("cannot read the song"), std::string::npos);
    // --song together with --on, and --events without --song, are both rejected with status 2.
    EXPECT_EQ(Run("--song " + song.string() + " --on 0:35:1 -o " + (dir / "x.wav").string()), 2);
    EXPECT_EQ(Run("--events " + events.string() + " -o " + (dir / "x.wav").string()), 2);
}

TEST_F(KorvoRenderTool, KitLevelsAndPansOutOfRangePlayAsTheirNearestEnd)
{
    // --save must write Kick.prm, which the kit list below loads; the rest of the test depends on
    // it.
    ASSERT_EQ(Run("--save 1 " + (dir / "Kick.prm").string()), 0) << stderrText;
    auto kit = [&](const std::string& level, const std::string& pan) {
        const fs::path list = dir / "Kit.allprm";
        // One kit line ended by CRLF, holding the saved file, note 35, and the level and pan under
        // test.
        std::ofstream(list, std::ios::binary) << "1,Kick.prm,35," + level + "," + pan + "\r\n";
        return Render("--kit " + list.string() + " --seconds 0.2 --on 0:35:127");
    };
    // Level 127 with pan 127 puts the whole signal on the right channel.
    const Wav full = kit("127", "127");
    ASSERT_GT(Peak(full.right), 0.1f);
    EXPECT_EQ(Peak(full.left), 0.0f); // all right
    // Values far above the range must give the same samples as 127.
    EXPECT_EQ(kit("12700", "9999").right, full.right);
    EXPECT_EQ(kit("12700", "9999").left, full.left);
    const Wav left = kit("127", "0");
    ASSERT_GT(Peak(left.left), 0.1f);
    // A negative pan must play like pan 0, fully left.
    EXPECT_EQ(kit("127", "-7").left, left.left);
    EXPECT_EQ(kit("127", "-7").right, left.right);
    // A negative level must silence the note.
    EXPECT_EQ(Peak(kit("-500", "64").left), 0.0f);
}
