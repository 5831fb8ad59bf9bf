// Parameter files and the settings file: save and open without the dialogs, the loading
// failures, and the last-file key with its folder and fallbacks.
#include "StateFixture.h"

#include "plugin/processor/ParamFileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvo::plg::test {
namespace {

// HOME in a temporary folder, so the settings file lands there.
class ParamFiles : public ::testing::Test
{
protected:
    // HOME is changed before openSettings, so the settings file it opens is made under the
    // temporary folder.
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // An unset HOME is kept as the empty string and written back that way in TearDown.
        oldHome = home != nullptr ? home : "";
        ASSERT_TRUE(tempHome.createDirectory());
        setenv("HOME", tempHome.getFullPathName().toRawUTF8(), 1);
        param = makeDefaultKit();
        ParamFileUtil::openSettings(*param);
        // util points into param and is not owned. It is valid only while param lives.
        util = param->mFileUtil;
    }

    void TearDown() override
    {
        // The kit and its settings are destroyed first, while HOME and the temporary folder still
        // exist.
        param.reset();
        setenv("HOME", oldHome.c_str(), 1);
        tempHome.deleteRecursively();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::string oldHome;
    // createTempFile only names a fresh path. SetUp makes it a directory.
    juce::File tempHome = juce::File::createTempFile("plg-home");
    std::unique_ptr<KorvoParameter> param;
    ParamFileUtil* util = nullptr;
};

TEST_F(ParamFiles, SaveThenOpenRestoresTheKit)
{
    const juce::File file = tempHome.getChildFile("kit.xml");
    // The renamed instrument and the emptied envelope make this kit differ from a default one, so
    // the second kit below can match only by loading.
    param->mInst[4]->setName("Clap");
    param->mInst[4]->mPartial[6]->mOsc->mAmpEnv->removeAll();
    ASSERT_TRUE(util->saveToFile(file));
    const auto saved = blockOf(*param);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE(file.loadFileAsData(onDisk));
    // The file holds exactly the block the kit gives as its state, not some other format.
    EXPECT_EQ(bytesOf(onDisk), bytesOf(saved));

    auto other = makeDefaultKit();
    ParamFileUtil otherUtil(other.get(), nullptr);
    EXPECT_EQ(otherUtil.loadFromFile(file), ParamFileUtil::LoadResult::loaded);
    EXPECT_EQ(bytesOf(blockOf(*other)), bytesOf(saved));
    // Nothing is left beside the target.
    EXPECT_EQ(tempHome.getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(ParamFiles, OverwritesAnExistingFile)
{
    const juce::File file = tempHome.getChildFile("kit.xml");
    // The existing file must be replaced whole, not appended to or refused.
    ASSERT_TRUE(file.replaceWithText("old contents that are longer than nothing"));
    ASSERT_TRUE(util->saveToFile(file));
    juce::MemoryBlock onDisk;
    ASSERT_TRUE(file.loadFileAsData(onDisk));
    EXPECT_EQ(bytesOf(onDisk), bytesOf(blockOf(*param)));
}

TEST(ParamFileNames, SaveAddsTheTypeUnlessTheNameEndsInIt)
{
    const juce::File folder("/tmp/sets");
    // The type is added unless the name already ends in .xml in any letter case. Other endings are
    // kept and extended, a trailing dot takes the type directly, and a bare .xml still gets a
    // second one.
    const std::pair<const char*, const char*> cases[] = {
        {"mykit", "mykit.xml"},
        {"mykit.xml", "mykit.xml"},
        {"Kit.XML", "Kit.XML"},
        {"v1.5", "v1.5.xml"},
        {"808.kick", "808.kick.xml"},
        {"kit.prm", "kit.prm.xml"},
        {"kit.", "kit.xml"},
        {".hidden", ".hidden.xml"},
        {".xml", ".xml.xml"},
        {"my kit xml", "my kit xml.xml"},
        {"kit.xml.bak", "kit.xml.bak.xml"},
    };
    for (const auto& [typed, written] : cases)
        EXPECT_EQ(ParamFileUtil::withXmlType(folder.getChildFile(typed)),
                  folder.getChildFile(written))
            << typed;
}

TEST_F(ParamFiles, SaveFailureIsReported)
{
    const juce::File notADir = tempHome.getChildFile("plain");
    // A plain file stands where the parent folder should be, so the write cannot succeed and
    // saveToFile returns false.
    ASSERT_TRUE(notADir.replaceWithText("x"));
    EXPECT_FALSE(util->saveToFile(notADir.getChildFile("kit.xml")));
}

TEST_F(ParamFiles, LoadOutcomes)
{
    // Every case must leave the kit byte for byte as it was, whatever result it reports.
    const auto before = bytesOf(blockOf(*param));
    auto write = [&](const char* name, const juce::MemoryBlock& data) {
        const juce::File f = tempHome.getChildFile(name);
        f.replaceWithData(data.getData(), data.getSize());
        return f;
    };
    juce::MemoryBlock otherRoot;
    // A well-formed block whose root tag is not the kit's.
    ParameterDocument::toBinary(juce::XmlElement("SomethingElse"), otherRoot);
    juce::MemoryBlock deep;
    {
        // A block written by hand: an integer, a length, then 100 nested opening tags with no
        // closing ones. It is too deep to read, so it counts as unreadable rather than ignored.
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "<ZIVIVIVEDivev>";
        juce::MemoryOutputStream out(deep, false);
        out.writeInt(0x21324356);
        out.writeInt(int(text.size()));
        out.write(text.data(), text.size());
    }
    const juce::File emptyFile = tempHome.getChildFile("empty.xml");
    // A file of zero bytes counts as ignored, not unreadable.
    ASSERT_TRUE(emptyFile.create());
    struct Case
    {
        const char* what;
        juce::File file;
        ParamFileUtil::LoadResult expected;
    };
    // A missing path, a folder, an empty path and a block nested too deep are unreadable. Data
    // that is read but is not the kit's document is ignored.
    const Case cases[] = {
        {"missing file", tempHome.getChildFile("none.xml"), ParamFileUtil::LoadResult::unreadable},
        {"a directory", tempHome, ParamFileUtil::LoadResult::unreadable},
        {"empty path", juce::File(), ParamFileUtil::LoadResult::unreadable},
        {"nested too deep", write("deep.xml", deep), ParamFileUtil::LoadResult::unreadable},
        {"another root", write("other.xml", otherRoot), ParamFileUtil::LoadResult::ignored},
        {"not a block", write("text.xml", juce::MemoryBlock("<ZIVIVIVEDivev/>", 16)),
         ParamFileUtil::LoadResult::ignored},
        {"empty file", emptyFile, ParamFileUtil::LoadResult::ignored},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util->loadFromFile(c.file), c.expected) << c.what;
        EXPECT_EQ(bytesOf(blockOf(*param)), before) << c.what;
    }
}

TEST_F(ParamFiles, RootTagIsComparedIgnoringCase)
{
    auto doc = documentOf(*param);
    // The root tag in lower case still loads. The changed name under mInst1, which is mInst[0],
    // shows that the document was applied.
    doc->setTagName("zivivivedivev");
    doc->getChildByName("mInst1")->getChildByName("mName")->deleteAllChildElements();
    doc->getChildByName("mInst1")->getChildByName("mName")->addTextElement("Lower");
    juce::MemoryBlock block;
    ParameterDocument::toBinary(*doc, block);
    const juce::File f = tempHome.getChildFile("lower.xml");
    ASSERT_TRUE(f.replaceWithData(block.getData(), block.getSize()));
    EXPECT_EQ(util->loadFromFile(f), ParamFileUtil::LoadResult::loaded);
    EXPECT_EQ(param->mInst[0]->mName, "Lower");
}

TEST_F(ParamFiles, LastFileKeyAndItsFallbacks)
{
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // With no stored key, the answer is the Documents folder.
    EXPECT_EQ(util->getLastFile(), documents); // no key yet

    const juce::File chosen = tempHome.getChildFile("sets/mine.xml");
    util->setLastFile(chosen);
    EXPECT_EQ(util->getLastFile(), chosen);
    ASSERT_NE(util->mUserSettings, nullptr);
    EXPECT_EQ(util->mUserSettings->getValue("lastStateFile"), chosen.getFullPathName());

    // Stored values that are empty, relative or start with a tilde are not taken as files, and
    // each falls back to Documents.
    for (const char* stored : {"", "relative/kit.xml", "~/kit.xml"}) {
        util->mUserSettings->setValue("lastStateFile", juce::String(stored));
        EXPECT_EQ(util->getLastFile(), documents) << stored;
    }

    ParamFileUtil noSettings(param.get(), nullptr);
    EXPECT_EQ(noSettings.getLastFile(), documents);
    noSettings.setLastFile(chosen); // ignored without settings
}

TEST_F(ParamFiles, SettingsFileNameFolderAndFormat)
{
    ASSERT_NE(util->mUserSettings, nullptr);
    const juce::File expected = tempHome.getChildFile(".Korvo-PLG/Korvo-PLG.settings");
    EXPECT_EQ(util->mUserSettings->getFile(), expected);
    const auto& options = param->mProperties.getStorageParameters();
    // Settings are written three seconds after a change, keyed case-sensitively, stored per user,
    // as XML.
    EXPECT_EQ(options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");

    const juce::File chosen = tempHome.getChildFile("a.xml");
    util->setLastFile(chosen);
    // saveIfNeeded writes now instead of after the delay, so the file can be read back at once.
    ASSERT_TRUE(util->mUserSettings->saveIfNeeded());
    auto xml = juce::parseXML(expected);
    ASSERT_NE(xml, nullptr);
    // Each key is stored as a VALUE element with name and val attributes.
    auto* value = xml->getChildByName("VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getStringAttribute("name"), "lastStateFile");
    EXPECT_EQ(value->getStringAttribute("val"), chosen.getFullPathName());
}

} // namespace
} // namespace korvo::plg::test
