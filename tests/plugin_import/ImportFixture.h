// Test helpers for the kit import: instrument-file snippets, a private kit folder and the
// boxes an import reports.
#pragma once

#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParamImport.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvo::plg::test {

// One breakpoint item as the archive writes it (only the fields the import reads).
inline std::string pointItem(const std::string& sample, const std::string& x, const std::string& y)
{
    return "<item><px><m_sample>" + sample + "</m_sample><m_x>" + x + "</m_x><m_y>" + y +
           "</m_y></px></item>";
}

inline std::string controlPoints(const std::vector<std::string>& items)
{
    std::string s = "<m_controlPoints><m_color>255</m_color><list><count>" +
                    std::to_string(items.size()) + "</count><item_version>1</item_version>";
    for (const auto& i : items)
        s += i;
    return s + "</list></m_controlPoints>";
}

inline std::unique_ptr<juce::XmlElement> parse(const std::string& text)
{
    auto e = juce::parseXML(juce::String::fromUTF8(text.c_str()));
    if (e == nullptr)
        throw std::runtime_error("fixture does not parse: " + text);
    return e;
}

// Decodes <m_partialParam1> with the given children into partial 0 of inst.
inline void decode(ParameterInst& inst, const std::string& children, int partial = 0)
{
    const auto e = parse("<m_partialParam1>" + children + "</m_partialParam1>");
    DecodePartial(e.get(), partial, &inst);
}

inline juce::File testFile(const char* name)
{
    return juce::File(KORVO_FILE_TEST_DATA).getChildFile(name);
}

// A private folder, removed with the fixture.
class KitFolder
{
public:
    KitFolder()
        : dir(makePrivateFolder())
    {
    }
    ~KitFolder() { dir.deleteRecursively(); }

    juce::File write(const juce::String& name, const std::string& bytes) const
    {
        const juce::File f = dir.getChildFile(name);
        f.replaceWithData(bytes.data(), bytes.size());
        return f;
    }
    juce::File copy(const char* dataName, const juce::String& as) const
    {
        const juce::File f = dir.getChildFile(as);
        testFile(dataName).copyFileTo(f);
        return f;
    }
    juce::String path() const { return dir.getFullPathName(); }

    juce::File dir;

private:
    // mkdtemp, not a "nonexistent" name: tests of this program run side by side, and two
    // processes could otherwise pick the same free name and share one folder.
    static juce::File makePrivateFolder()
    {
        const std::string pattern =
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile("korvo-import-XXXXXX")
                .getFullPathName()
                .toStdString();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            return {};
        return juce::File(juce::String(name.data()));
    }
};

// Imports a list and keeps the boxes it reports.
struct Boxes
{
    std::vector<std::pair<juce::String, juce::String>> shown;
    ParamImport::Reporter reporter()
    {
        return [this](const juce::String& t, const juce::String& m) { shown.emplace_back(t, m); };
    }
};

} // namespace korvo::plg::test
