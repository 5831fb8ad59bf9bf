// The parameter document: the golden document of a fresh kit, byte-identical round trips,
// the binary wrapper and the checks made before anything is parsed.
#include "StateFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace korvo::plg::test {
namespace {

// Builds a block as a four-byte magic int, a length field that may disagree with the text, the
// text, then a zero byte; MemoryOutputStream writes the ints little-endian.
juce::MemoryBlock wrap(const std::string& text, int lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(lengthField);
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// The length field equals the text size, not counting the trailing zero.
juce::MemoryBlock wrap(const std::string& text)
{
    return wrap(text, int(text.size()));
}

// Only the decode status matters to these tests; the parsed tree is dropped.
ParameterDocument::Decode decode(const juce::MemoryBlock& block)
{
    std::unique_ptr<juce::XmlElement> xml;
    return ParameterDocument::fromBinary(block.getData(), block.getSize(), xml);
}

// depth levels of nesting: 64 levels decode and 65 are refused.
std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

// One list with count point children, quoting attributes both ways: 65536 points decode and 65537
// are refused.
std::string children(int count)
{
    std::string s = "<l>";
    for (int i = 0; i < count; ++i)
        s += "<pt x=\"1\" y='2'/>";
    return s + "</l>";
}

TEST(ParameterDocument, FreshKitMatchesGoldenFile)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto actual = blockOf(*makeDefaultKit());
    juce::MemoryBlock golden;
    ASSERT_TRUE(testData("fresh_kit.xml").loadFileAsData(golden));
    // On a mismatch the actual bytes go to fresh_kit.actual.xml in the working directory, so they
    // can be compared with the golden file.
    if (bytesOf(actual) != bytesOf(golden)) {
        // Left beside the test for review.
        juce::File::getCurrentWorkingDirectory()
            .getChildFile("fresh_kit.actual.xml")
            .replaceWithData(actual.getData(), actual.getSize());
        FAIL() << "the fresh kit's document differs from data/fresh_kit.xml";
    }
}

// A kit with edge values is saved, loaded into a second fresh kit and saved again, and both saves
// must match byte for byte.
TEST(ParameterDocument, SaveLoadSaveIsByteIdentical)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto a = makeDefaultKit();
    // Values that stress the number and text forms, and empty point lists.
    a->mInst[2]->setName(juce::String::fromUTF8("Sn\xc3\xa9re <&\"'>"));
    a->mInst[3]->setName("");
    a->mInst[4]->mPan = 127;
    a->mInst[4]->mPartial[3]->setLevel(99.75f);
    a->mInst[5]->setMute(2, true);
    a->mInst[5]->setSolo(6, 1);
    a->mInst[6]->setNoteNum(-12);
    a->mInst[6]->mPartial[1]->mOsc->setDuty(0.7f);
    a->mInst[6]->mPartial[1]->mOsc->setDetune(-123456.789f);
    a->mInst[6]->mPartial[1]->mBiquad2->setFreq(21999.99f);
    a->mInst[6]->mPartial[1]->mMetallic->setThru(true);
    // An emptied envelope and curve, and a point with very small coordinates.
    a->mInst[7]->mPartial[0]->mVca->mVcaEnv->removeAll();
    a->mInst[7]->mPartial[0]->mOsc->mWaveShape->mPoints.clear();
    a->mInst[7]->mPartial[0]->mOsc->mPitchEnv->add({1e-3f, 1.0e-7f});
    // Several points at one time, in envelopes and in the curve, come back in their order.
    for (float y : {1.0f, 2.0f, 3.0f, 4.0f}) {
        a->mInst[8]->mPartial[2]->mOsc->mAmpEnv->add({50.0f, y});
        // Inserting at index 3 each time leaves the four curve points in reverse y order, and the
        // reload must keep that order.
        a->mInst[8]->mPartial[2]->mOsc->mWaveShape->mPoints.insert(3, {0.25f, y / 8});
    }
    a->setLevel(0.3f);
    const auto first = blockOf(*a);

    // Saving writes the text directly: the same bytes as the tree the model hands out,
    // wrapped the framework's way.
    juce::XmlElement tree(ParameterDocument::rootTag);
    ParameterDocument::getStateInformation(*a, tree);
    juce::MemoryBlock fromTree;
    ParameterDocument::toBinary(tree, fromTree);
    EXPECT_EQ(bytesOf(first), bytesOf(fromTree));

    auto b = makeDefaultKit();
    std::unique_ptr<juce::XmlElement> xml;
    // fromBinary must accept the saved block and hand back its tree, which is then applied to a
    // different fresh kit.
    ASSERT_EQ(ParameterDocument::fromBinary(first.getData(), first.getSize(), xml),
              ParameterDocument::Decode::ok);
    ParameterDocument::setStateInformation(*b, *xml);
    EXPECT_EQ(bytesOf(blockOf(*b)), bytesOf(first));

    // The empty lists came back empty, not as the default kit's points.
    EXPECT_TRUE(b->mInst[7]->mPartial[0]->mVca->mVcaEnv->mPoints.isEmpty());
    EXPECT_TRUE(b->mInst[7]->mPartial[0]->mOsc->mWaveShape->mPoints.isEmpty());
    EXPECT_EQ(b->mInst[2]->mName, a->mInst[2]->mName);
    EXPECT_EQ(int(b->mInst[4]->mPan), 127);
    // setMute(2, true) on instrument 6 shows up after the reload as mEffectiveMute[2].
    EXPECT_TRUE(b->mInst[5]->mEffectiveMute[2]);
}

// The root carries PARAM_VERSION 001 and 17 children: mInst1 to mInst16, then mLevel. Scalar
// floats use the short form, such as -75, while point coordinates use the double form, such as
// -100.0.
TEST(ParameterDocument, WriterForms)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto kit = makeDefaultKit();
    kit->mInst[1]->mPartial[0]->mOsc->mPitchEnv->removeAll();
    const auto doc = documentOf(*kit);
    EXPECT_EQ(doc->getStringAttribute("PARAM_VERSION"), "001");
    ASSERT_EQ(doc->getNumChildElements(), 17);
    EXPECT_EQ(doc->getChildElement(0)->getTagName(), "mInst1");
    EXPECT_EQ(doc->getChildElement(15)->getTagName(), "mInst16");
    EXPECT_EQ(doc->getChildElement(16)->getTagName(), "mLevel");
    EXPECT_EQ(doc->getChildElement(15)->getChildByName("mLevel")->getAllSubText(), "-75");
    const auto* partial = doc->getChildElement(1)->getChildByName("mPartial1");
    const auto* empty = partial->getChildByName("mOsc")->getChildByName("mPitchEnv");
    EXPECT_EQ(empty->getNumChildElements(), 0);
    // An empty point list is written with count="0" and no children; a non-empty one has no count
    // attribute.
    EXPECT_EQ(empty->getStringAttribute("count"), "0");
    const auto* full = partial->getChildByName("mOsc")->getChildByName("mAmpEnv");
    EXPECT_FALSE(full->hasAttribute("count"));
    EXPECT_EQ(full->getChildElement(0)->getStringAttribute("y"), "-100.0");
}

// coordinateText must produce exactly juce's text for the value stored as a double attribute. The
// values are fixed, integral, random-magnitude, random-bit and kit-formula floats, and fixed seeds
// make the set identical on every run.
TEST(ParameterDocument, CoordinatesInTheFrameworksDoubleForm)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 100.0f,
                                 -100.0f,
                                 0.5f,
                                 0.7f,
                                 -18.0618f,
                                 1e-5f,
                                 1.5e-5f,
                                 999999.0f,
                                 1e6f,
                                 -1e6f,
                                 3e7f,
                                 1e-30f,
                                 16777216.0f,
                                 2147483520.0f,
                                 -2147483648.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min()};
    for (int i = -3000; i <= 3000; ++i)
        values.push_back(float(i));
    juce::Random random(7);
    for (int i = 0; i < 2000; ++i)
        values.push_back((random.nextFloat() - 0.5f) *
                         std::pow(10.0f, float(random.nextInt({-6, 8}))));
    // Any bit pattern, and every float the kit's formulas make.
    juce::Random bits(11);
    // Random bit patterns also cover infinities, denormals and NaNs.
    for (int i = 0; i < 200000; ++i) {
        const juce::uint32 u = juce::uint32(bits.nextInt());
        float f;
        std::memcpy(&f, &u, sizeof(f));
        values.push_back(f);
    }
    for (int n = 1; n <= 8; ++n)
        for (double k : {0.1, 0.2, 0.3, 0.5, 0.6, 0.8, 0.9, 1.0})
            values.push_back(DefaultKit::ampDb(n, k));
    for (float v : values) {
        // The framework converts NaN to int on its way (undefined): its text is known.
        if (std::isnan(v)) {
            ASSERT_EQ(ParameterDocument::coordinateText(v), std::signbit(v) ? "-nan" : "nan");
            continue;
        }
        juce::XmlElement e("pt");
        e.setAttribute("x", double(v));
        ASSERT_EQ(ParameterDocument::coordinateText(v), e.getStringAttribute("x")) << v;
    }
}

// floatText must match juce::String(float) for every value, including infinities and NaN.
TEST(ParameterDocument, FloatTextIsTheFrameworks)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.7f,
                                 1000.0f,
                                 -23.5f,
                                 1e-5f,
                                 999999.5f,
                                 1e6f,
                                 1e16f,
                                 123456.5f,
                                 0.000123456f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    for (int i = -3000; i <= 3000; ++i)
        values.push_back(float(i) * 0.25f);
    juce::Random bits(13);
    for (int i = 0; i < 200000; ++i) {
        const juce::uint32 u = juce::uint32(bits.nextInt());
        float f;
        std::memcpy(&f, &u, sizeof(f));
        values.push_back(f);
    }
    for (float v : values)
        ASSERT_EQ(ParameterDocument::floatText(v), juce::String(v)) << v;
}

// toBinary writes the XML declaration, one space and the element on a single line, wrapped exactly
// as wrap() builds it.
TEST(ParameterDocument, BinaryWrapper)
{
    juce::XmlElement root("ZIVIVIVEDivev");
    root.setAttribute("PARAM_VERSION", "001");
    juce::MemoryBlock block;
    ParameterDocument::toBinary(root, block);
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                             "<ZIVIVIVEDivev PARAM_VERSION=\"001\"/>";
    EXPECT_EQ(bytesOf(block), bytesOf(wrap(text)));
}

TEST(ParameterDocument, BlocksRefusedOrRejectedBeforeReading)
{
    juce::MemoryBlock badMagic = wrap("<a/>");
    // Flips the low bit of the first byte, so the magic no longer matches.
    static_cast<char*>(badMagic.getData())[0] ^= 1;
    juce::MemoryBlock shortBlock = wrap("<a/>");
    // Keeps only the 8-byte header and drops the text.
    shortBlock.setSize(8);
    const std::string doctype = "<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\">]><a>&b;</a>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        ParameterDocument::Decode expected;
    };
    // A length field beyond the data is tolerated, while a zero or negative one is not a document.
    // A DTD, too much depth, too many points, or a processing instruction inside the root is
    // refused, even after stray closing tags or an unclosed quote, while comments, CDATA and a
    // leading declaration pass.
    const Case cases[] = {
        {"valid", wrap("<a><b/></a>"), ParameterDocument::Decode::ok},
        {"length field beyond the data", wrap("<a/>", 1000), ParameterDocument::Decode::ok},
        {"bad magic", badMagic, ParameterDocument::Decode::notDocument},
        {"header only", shortBlock, ParameterDocument::Decode::notDocument},
        {"zero length", wrap("<a/>", 0), ParameterDocument::Decode::notDocument},
        {"negative length", wrap("<a/>", -5), ParameterDocument::Decode::notDocument},
        {"not xml", wrap("hello"), ParameterDocument::Decode::notDocument},
        // The framework's parser reads past the end of such text.
        {"invalid UTF-8", wrap("<a>\xff\xff\xff</a>"), ParameterDocument::Decode::notDocument},
        {"64 levels", wrap(nested(64)), ParameterDocument::Decode::ok},
        {"65 levels", wrap(nested(65)), ParameterDocument::Decode::refused},
        {"65536 points", wrap(children(65536)), ParameterDocument::Decode::ok},
        {"65537 points", wrap(children(65537)), ParameterDocument::Decode::refused},
        {"a DTD", wrap(doctype), ParameterDocument::Decode::refused},
        {"comments and CDATA", wrap("<a><!-- <b> --><![CDATA[<c>]]></a>"),
         ParameterDocument::Decode::ok},
        {"the XML declaration", wrap("<?xml version=\"1.0\"?><a/>"),
         ParameterDocument::Decode::ok},
        {"a processing instruction inside", wrap("<a><?b?></a>"),
         ParameterDocument::Decode::refused},
        {"one after stray closing tags", wrap("<a><b></b></b></b><?c?></a>"),
         ParameterDocument::Decode::refused},
        {"one after an unclosed quote", wrap("<a><b c=\"></b><?d?></a>"),
         ParameterDocument::Decode::refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.block), c.expected) << c.what;

    std::unique_ptr<juce::XmlElement> xml;
    // A null pointer with a non-zero size is treated as not a document.
    EXPECT_EQ(ParameterDocument::fromBinary(nullptr, 100, xml),
              ParameterDocument::Decode::notDocument);
}

// "<a>", padding up to kMaxTextBytes - 4, and "</a>" make exactly kMaxTextBytes bytes, which
// decode; one more space makes the text refused.
TEST(ParameterDocument, DocumentLargerThan64MBIsRefused)
{
    std::string text = "<a>";
    text.resize(ParameterDocument::kMaxTextBytes - 4, ' ');
    text += "</a>";
    EXPECT_EQ(decode(wrap(text)), ParameterDocument::Decode::ok);
    text.insert(3, " ");
    EXPECT_EQ(decode(wrap(text)), ParameterDocument::Decode::refused);
}

} // namespace
} // namespace korvo::plg::test
