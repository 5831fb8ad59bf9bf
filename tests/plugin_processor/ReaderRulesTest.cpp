// The document reader's rules as a table: each case edits the document of a fresh kit,
// reads it into a second fresh kit and checks what changed.
#include "StateFixture.h"

#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace korvo::plg::test {
namespace {

// Follows the tags one level at a time from root, taking the first child with each name, so
// {"mInst1", "mPartial2", "Biquad1", "mQual"} reaches the mQual of the second partial of the first
// instrument; every tag on the way has to be present.
juce::XmlElement* path(juce::XmlElement& root, std::initializer_list<const char*> tags)
{
    juce::XmlElement* e = &root;
    for (const char* tag : tags)
        e = e->getChildByName(tag);
    return e;
}

// Replaces whatever the element held with one text child, so the reader sees exactly this text as
// the value.
void setText(juce::XmlElement* e, const juce::String& text)
{
    e->deleteAllChildElements();
    e->addTextElement(text);
}

// Rebuilds the list as one "pt" child per pair, with x and y kept as raw strings so a case can
// feed text such as "nan" or "-5" to the reader.
void setPoints(juce::XmlElement* list,
               std::initializer_list<std::pair<const char*, const char*>> pts)
{
    list->deleteAllChildElements();
    for (const auto& [x, y] : pts) {
        auto* pt = list->createNewChildElement("pt");
        pt->setAttribute("x", x);
        pt->setAttribute("y", y);
    }
}

// Upper-cases every element tag below e, recursing into each one and skipping text nodes; the
// root's own tag is left as it was, so only the lookup of child names is tested.
void upperCaseTags(juce::XmlElement& e)
{
    for (auto* child : e.getChildIterator())
        if (!child->isTextElement()) {
            child->setTagName(child->getTagName().toUpperCase());
            upperCaseTags(*child);
        }
}

// inst and k count from zero while the document's tags count from one: mInst3/mPartial2 is
// partial(p, 2, 1).
ParameterPartial& partial(KorvoParameter& p, int inst, int k)
{
    return *p.mInst[inst]->mPartial[k];
}

using Points = std::vector<std::pair<float, float>>;

// Copies each point's x and y into pairs so that EXPECT_EQ can compare two point lists and print
// them.
template <typename Array> Points pointsOf(const Array& a)
{
    Points out;
    for (const auto& p : a)
        out.emplace_back(p.x, p.y);
    return out;
}

// edit changes the document written from a fresh default kit; check then looks at the second kit
// after that document has been read into it.
struct Case
{
    const char* what;
    std::function<void(juce::XmlElement&)> edit;
    std::function<void(KorvoParameter&)> check;
};

const Case cases[] = {
    {"upper-case tags are found",
     [](juce::XmlElement& r) {
         setText(path(r, {"mInst1", "mName"}), "Kick");
         setText(path(r, {"mInst1", "mPartial2", "Biquad1", "mQual"}), "2.5");
         setText(path(r, {"mLevel"}), "0.25");
         upperCaseTags(r);
     },
     [](KorvoParameter& p) {
         EXPECT_EQ(p.mInst[0]->mName, "Kick");
         EXPECT_EQ(partial(p, 0, 1).mBiquad1->mQual, 2.5f);
         EXPECT_EQ(p.mLevel, 0.25f);
     }},
    {"switches: 5 sets a mute and stores solo 1",
     [](juce::XmlElement& r) {
         setText(path(r, {"mInst2", "mMute3"}), "5");
         setText(path(r, {"mInst2", "mSolo4"}), "5");
         setText(path(r, {"mInst2", "mNoteOffDisable"}), "-1");
     },
     [](KorvoParameter& p) {
         // Any nonzero text sets a bool switch, while solo keeps 1 rather than 5.
         EXPECT_TRUE(p.mInst[1]->mMute[2]);
         EXPECT_EQ(p.mInst[1]->mSolo[3], 1);
         EXPECT_TRUE(p.mInst[1]->mNoteOffDisable);
         // renewMute ran: only the solo partial sounds.
         for (int k = 0; k < 8; ++k)
             EXPECT_EQ(partial(p, 1, k).mEffectiveMute, k != 3) << k;
     }},
    {"levels and pans are limited to their ranges, other values are stored as they stand",
     [](juce::XmlElement& r) {
         setText(path(r, {"mInst3", "mPan"}), "300");
         setText(path(r, {"mInst3", "mLevel"}), "12.5");
         setText(path(r, {"mInst4", "mPan"}), "-1");
         setText(path(r, {"mInst4", "mLevel"}), "nan");
         setText(path(r, {"mInst5", "mLevel"}), "-23.5");
         setText(path(r, {"mInst3", "mPartial1", "mPan"}), "128");
         setText(path(r, {"mInst3", "mPartial1", "mLevel"}), "1e400");
         setText(path(r, {"mInst3", "mPartial2", "mPan"}), "-2147483648");
         setText(path(r, {"mInst3", "mPartial2", "mLevel"}), "-100.5");
         setText(path(r, {"mInst3", "mPartial3", "mLevel"}), "nan");
         setText(path(r, {"mInst3", "mPartial4", "mLevel"}), "99.5");
         setText(path(r, {"mInst3", "mPartial1", "Biquad2", "mFreq"}), "5");
     },
     [](KorvoParameter& p) {
         // Instrument pan 300 is cut to 127 and level 12.5 to 0, the top of the instrument level
         // range; pan -1 becomes 0.
         EXPECT_EQ(int(p.mInst[2]->mPan), 127);
         EXPECT_EQ(float(p.mInst[2]->mLevel), 0.0f);
         EXPECT_EQ(int(p.mInst[3]->mPan), 0);
         EXPECT_EQ(float(p.mInst[3]->mLevel), -100.0f); // not a number: the low end
         EXPECT_EQ(float(p.mInst[4]->mLevel), -23.5f);
         EXPECT_EQ(int(partial(p, 2, 0).mPan), 127);
         // The partial level range is -100 to 100, so 1e400 becomes 100 and -100.5 becomes -100;
         // 99.5 lies inside it and stays.
         EXPECT_EQ(partial(p, 2, 0).mLevel, 100.0f);
         EXPECT_EQ(int(partial(p, 2, 1).mPan), 0);
         EXPECT_EQ(partial(p, 2, 1).mLevel, -100.0f);
         EXPECT_EQ(partial(p, 2, 2).mLevel, -100.0f);
         EXPECT_EQ(partial(p, 2, 3).mLevel, 99.5f);
         EXPECT_EQ(partial(p, 2, 4).mLevel, 1.0f); // the kit's own level, above 0 dB
         // A filter frequency of 5 has no limit applied and is stored unchanged.
         EXPECT_EQ(partial(p, 2, 0).mBiquad2->mFreq, 5.0f);
     }},
    {"integers: atoi's rules with saturation",
     [](juce::XmlElement& r) {
         // Leading blanks and a plus sign are skipped and reading stops at the first non-digit: "
         // \t+42abc" gives 42.
         setText(path(r, {"mInst4", "mNoteNum"}), " \t+42abc");
         setText(path(r, {"mInst4", "mPartial1", "mOsc", "mBaseNoteNum"}), "99999999999999999999");
         setText(path(r, {"mInst4", "mPartial1", "mAmpMod", "mDest"}), "-99999999999999999999");
         setText(path(r, {"mInst4", "mPartial2", "mOsc", "mType"}), "x12");
         setText(path(r, {"mInst4", "mPartial3", "mMetallic", "m_num"}), "-2147483648");
     },
     [](KorvoParameter& p) {
         EXPECT_EQ(int(p.mInst[3]->mNoteNum), 42);
         EXPECT_EQ(partial(p, 3, 0).mOsc->mBaseNoteNum, INT_MAX);
         EXPECT_EQ(partial(p, 3, 0).mAmpMod->mDest, INT_MIN);
         // "x12" has no leading number, so the type reads 0.
         EXPECT_EQ(partial(p, 3, 1).mOsc->mType, 0);
         EXPECT_EQ(partial(p, 3, 2).mMetallic->m_num, INT_MIN);
     }},
    {"floats: leading number, non-finite reads 0",
     [](juce::XmlElement& r) {
         // Only the leading number counts, so " 0.25xyz" gives 0.25; 1e400 and -inf are not finite
         // and read 0, and 1e39 does as well because it is beyond the float range.
         setText(path(r, {"mInst5", "mPartial1", "mOsc", "mDuty"}), " 0.25xyz");
         setText(path(r, {"mInst5", "mPartial1", "mOsc", "mDetune"}), "nan");
         setText(path(r, {"mInst5", "mPartial1", "mVcf", "mCutoff"}), "1e400");
         setText(path(r, {"mInst5", "mPartial1", "mVcf", "mReso"}), "-inf");
         setText(path(r, {"mInst5", "mPartial1", "mVcf", "mEnvDepth"}), "1e39");
         setText(path(r, {"mInst5", "mPartial1", "mLevel"}), "abc");
     },
     [](KorvoParameter& p) {
         const ParameterPartial& q = partial(p, 4, 0);
         EXPECT_EQ(q.mOsc->mDuty, 0.25f);
         EXPECT_EQ(q.mOsc->mDetune, 0.0f);
         EXPECT_EQ(q.mVcf->mCutoff, 0.0f);
         EXPECT_EQ(q.mVcf->mReso, 0.0f);
         EXPECT_EQ(q.mVcf->mEnvDepth, 0.0f);
         EXPECT_EQ(q.mLevel, 0.0f);
     }},
    {"envelope points: negative times and non-finite coordinates are dropped",
     [](juce::XmlElement& r) {
         // Of the five points, only (0, 10) and (50, 20) are kept: -5 is a negative time, and the
         // nan x and the inf y are not finite.
         setPoints(path(r, {"mInst6", "mPartial1", "mOsc", "mPitchEnv"}),
                   {{"0", "10"}, {"-5", "3"}, {"50", "20"}, {"nan", "1"}, {"60", "inf"}});
         auto* list = path(r, {"mInst6", "mPartial1", "mVcf", "mVcfEnv"});
         setPoints(list, {{"7", "8"}});
         // The tag of a point is not checked, so it is still read, but a missing "y" leaves y at
         // 0.
         list->getChildElement(0)->setTagName("anything");
         list->getChildElement(0)->removeAttribute("y");
         list->getChildElement(0)->setAttribute("Y", "9"); // names compare exactly
     },
     [](KorvoParameter& p) {
         EXPECT_EQ(pointsOf(partial(p, 5, 0).mOsc->mPitchEnv->mPoints),
                   (Points{{0.0f, 10.0f}, {50.0f, 20.0f}}));
         EXPECT_EQ(pointsOf(partial(p, 5, 0).mVcf->mVcfEnv->mPoints), (Points{{7.0f, 0.0f}}));
     }},
    {"wave-shape points end up sorted",
     [](juce::XmlElement& r) {
         // The point with x = 1e300 is not kept, and the other three come back ordered by x.
         setPoints(path(r, {"mInst7", "mPartial8", "mOsc", "mWaveShape"}),
                   {{"1", "1"}, {"0.5", "0.2"}, {"-1", "-1"}, {"1e300", "0"}});
     },
     [](KorvoParameter& p) {
         EXPECT_EQ(pointsOf(partial(p, 6, 7).mOsc->mWaveShape->mPoints),
                   (Points{{-1.0f, -1.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}));
     }},
    {"a list without children keeps its points unless marked count=\"0\"",
     [](juce::XmlElement& r) {
         // With no children and no count mark, the default kit's envelope stays as it is.
         path(r, {"mInst8", "mPartial1", "mOsc", "mPitchEnv"})->deleteAllChildElements();
         auto* amp = path(r, {"mInst8", "mPartial1", "mOsc", "mAmpEnv"});
         amp->deleteAllChildElements();
         // "00" is not the text "0", so the amplitude envelope keeps its points.
         amp->setAttribute("count", "00");
         auto* vca = path(r, {"mInst8", "mPartial1", "mVca", "mVcaEnv"});
         vca->deleteAllChildElements();
         vca->setAttribute("count", "0");
         auto* shape = path(r, {"mInst8", "mPartial1", "mOsc", "mWaveShape"});
         shape->deleteAllChildElements();
         shape->setAttribute("count", "0");
         // With children the mark means nothing.
         auto* vcf = path(r, {"mInst8", "mPartial1", "mVcf", "mVcfEnv"});
         setPoints(vcf, {{"0", "1"}});
         vcf->setAttribute("count", "0");
     },
     [](KorvoParameter& p) {
         const ParameterPartial& q = partial(p, 7, 0);
         // 11 and 13 are the point counts of the default kit's pitch and amplitude envelopes,
         // which are left untouched.
         EXPECT_EQ(q.mOsc->mPitchEnv->mPoints.size(), 11);
         EXPECT_EQ(q.mOsc->mAmpEnv->mPoints.size(), 13);
         EXPECT_TRUE(q.mVca->mVcaEnv->mPoints.isEmpty());
         EXPECT_TRUE(q.mOsc->mWaveShape->mPoints.isEmpty());
         EXPECT_EQ(pointsOf(q.mVcf->mVcfEnv->mPoints), (Points{{0.0f, 1.0f}}));
     }},
    {"a missing element leaves the current value",
     [](juce::XmlElement& r) {
         auto* inst = path(r, {"mInst9"});
         // Passing true deletes the removed element as well.
         inst->removeChildElement(inst->getChildByName("mNoteNum"), true);
         inst->removeChildElement(inst->getChildByName("mPartial3"), true);
         setText(path(r, {"mInst9", "mName"}), "Tom");
         r.removeChildElement(r.getChildByName("mInst10"), true);
         r.removeChildElement(r.getChildByName("mLevel"), true);
     },
     [](KorvoParameter& p) {
         // 77, 5, "Keep" and 0.5 are the values that Table puts into the target before reading;
         // each survives because its element is gone.
         EXPECT_EQ(int(p.mInst[8]->mNoteNum), 77);
         EXPECT_EQ(partial(p, 8, 2).mOsc->mType, 5);
         EXPECT_EQ(p.mInst[8]->mName, "Tom");
         EXPECT_EQ(p.mInst[9]->mName, "Keep");
         EXPECT_EQ(p.mLevel, 0.5f);
     }},
    {"later elements of the same name and unknown elements are ignored",
     [](juce::XmlElement& r) {
         auto* inst = path(r, {"mInst11"});
         inst->createNewChildElement("mNoteNum")->addTextElement("99");
         inst->createNewChildElement("mFoo")->addTextElement("1");
         // A lower-case "mnotenum" is put in front of the existing mNoteNum. The check expects 50,
         // so names are matched without regard to case, the first match is the one read, and the
         // appended 99 and the unknown mFoo have no effect.
         inst->insertChildElement(new juce::XmlElement("mnotenum"), 0);
         path(r, {"mInst11", "mnotenum"})->addTextElement("50");
     },
     [](KorvoParameter& p) { EXPECT_EQ(int(p.mInst[10]->mNoteNum), 50); }},
};

class ReaderRules : public ::testing::Test
{
protected:
    // Keeps JUCE set up for the whole life of each test, so that kits and documents can be built.
    juce::ScopedJuceInitialiser_GUI juceInit;
};

TEST_F(ReaderRules, Table)
{
    // A fresh document and a fresh target for each case, so no case's edit can reach another case.
    for (const Case& c : cases) {
        // Adds the case's description to any failure reported inside this loop pass.
        SCOPED_TRACE(c.what);
        auto doc = documentOf(*makeDefaultKit());
        c.edit(*doc);
        auto target = makeDefaultKit();
        // Values a missing element must leave alone.
        target->mInst[8]->setNoteNum(77);
        target->mInst[8]->mPartial[2]->mOsc->setType(5);
        target->mInst[9]->setName("Keep");
        target->setLevel(0.5f);
        ParameterDocument::setStateInformation(*target, *doc);
        c.check(*target);
    }
}

TEST_F(ReaderRules, WrongVersionChangesAndPostsNothing)
{
    // Each of these differs from "001" as text, with extra or missing zeros, an empty value and a
    // trailing space, and each must be refused.
    for (const char* version : {"1", "002", "", "001 "}) {
        auto doc = documentOf(*makeDefaultKit());
        setText(path(*doc, {"mInst1", "mName"}), "Changed");
        doc->setAttribute("PARAM_VERSION", version);
        auto target = makeDefaultKit();
        // A snapshot of the target's block, compared byte for byte after the refused load.
        const auto before = blockOf(*target);
        ChangeRecorder recorder(*target->mNotify);
        ParameterDocument::setStateInformation(*target, *doc);
        // Hands over any notifications that are queued, so an empty codes list means nothing was
        // posted.
        recorder.deliver();
        EXPECT_TRUE(recorder.codes.empty()) << version;
        EXPECT_EQ(bytesOf(blockOf(*target)), bytesOf(before)) << version;
    }
    // The attribute name compares exactly.
    auto doc = documentOf(*makeDefaultKit());
    doc->removeAttribute("PARAM_VERSION");
    doc->setAttribute("param_version", "001");
    setText(path(*doc, {"mInst1", "mName"}), "Changed");
    auto target = makeDefaultKit();
    ParameterDocument::setStateInformation(*target, *doc);
    // "BD1" is the default kit's first instrument name, so the document with the lower-case
    // attribute was refused as a whole.
    EXPECT_EQ(target->mInst[0]->mName, "BD1");
}

TEST_F(ReaderRules, ALoadEndsWithChgKit)
{
    auto target = makeDefaultKit();
    ChangeRecorder recorder(*target->mNotify);
    ParameterDocument::setStateInformation(*target, *documentOf(*makeDefaultKit()));
    recorder.deliver();
    // A full load posts a single chg_kit and no notification per field.
    EXPECT_EQ(recorder.codes, std::vector<int>{ParamterNotify::chg_kit});
}

TEST(ParameterDocumentNumbers, ReadIntAndFloat)
{
    EXPECT_EQ(ParameterDocument::readInt("2147483647"), INT_MAX);
    // Values beyond the int range saturate: 2147483648 gives INT_MAX and -2147483649 gives
    // INT_MIN.
    EXPECT_EQ(ParameterDocument::readInt("2147483648"), INT_MAX);
    EXPECT_EQ(ParameterDocument::readInt("-2147483649"), INT_MIN);
    // "--1" has no leading number and gives 0; "\n-7.9" skips the newline and stops at the dot,
    // giving -7.
    EXPECT_EQ(ParameterDocument::readInt("--1"), 0);
    EXPECT_EQ(ParameterDocument::readInt("\n-7.9"), -7);
    EXPECT_EQ(ParameterDocument::readFloat("-23.5"), -23.5f);
    // readFloat maps a non-finite value and empty text to 0.
    EXPECT_EQ(ParameterDocument::readFloat("inf"), 0.0f);
    EXPECT_EQ(ParameterDocument::readFloat(""), 0.0f);
}

// Exponents too long for the framework's int sum read as the infinity or zero they mean;
// shorter ones and the text after the number are read as before.
TEST(ParameterDocumentNumbers, ReadDoubleTakesAnyExponent)
{
    // Exponents far beyond the int range must still give infinity, or 0 when negative, and a long
    // run of zeros in front of a small exponent must still be read as that exponent.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"1e399999999999", inf}, {"-2.5E+99999999999999999999", -inf},
        {"7e-3999999999", 0.0},  {"1e0000000000000000000003", 1000.0},
        {"1e308", 1e308},        {"12.5e2xyz e99999999999", 1250.0},
        {"  -0.75", -0.75},      {"abc", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterDocument::readDouble(c.text), c.expected) << c.text;
    // readDouble passes nan through, unlike readFloat.
    EXPECT_TRUE(std::isnan(ParameterDocument::readDouble("nan")));
    // The value is infinite as a double, and readFloat turns that into 0.
    EXPECT_EQ(ParameterDocument::readFloat("1e3999999999"), 0.0f);
    // Negative results that come out as zero are returned as +0, including a huge negative
    // exponent on a negative value.
    for (const char* negativeZero : {"-0", "-1e-50", "-7e-3999999999"})
        EXPECT_FALSE(std::signbit(ParameterDocument::readFloat(negativeZero))) << negativeZero;
}

} // namespace
} // namespace korvo::plg::test
