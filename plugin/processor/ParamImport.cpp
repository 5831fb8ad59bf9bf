#include "plugin/processor/ParamImport.h"

#include "engine/file/SafeFileWrite.h"
#include "engine/file/TextConversion.h"
#include "engine/file/TextLines.h"
#include "plugin/processor/ParameterDocument.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace korvo::plg {

namespace {

using N = ParamterNotify;

// ---- lookups -------------------------------------------------------------------------

bool tagIs(const juce::XmlElement& e, juce::StringRef name)
{
    return !e.isTextElement() && e.getTagName() == name;
}

// The first child whose tag equals name ignoring case (the framework's own lookup asserts
// on a case mismatch, which these files may have).
const juce::XmlElement* childNoCase(const juce::XmlElement* parent, juce::StringRef name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child = parent->getFirstChildElement(); child != nullptr;
         child = child->getNextElement())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

// A path of case-blind lookups; null when any step is missing.
const juce::XmlElement* pathNoCase(const juce::XmlElement* e,
                                   std::initializer_list<const char*> names)
{
    for (const char* name : names)
        e = childNoCase(e, name);
    return e;
}

// ---- numbers -------------------------------------------------------------------------

// The text as a decimal number (the framework's reader: no locale involved), rounded to
// single precision. NaN and infinities come through; beyond the float range is infinite.
float readSingle(const juce::String& text)
{
    const double d = ParameterDocument::readDouble(text);
    if (std::isnan(d))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(d) > double(FLT_MAX))
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return float(d);
}

float readSingle(const juce::XmlElement& e)
{
    return readSingle(e.getAllSubText());
}

// For fields stored without a range check: a value we cannot store reads as 0.
float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// v cut toward zero; false when it has no int value (NaN, infinite, out of range).
bool truncated(float v, int& out)
{
    if (!(v > -2147483649.0f && v < 2147483648.0f))
        return false;
    out = int(v);
    return true;
}

int saturated(float v)
{
    if (!(v > float(INT_MIN)))
        return INT_MIN;
    if (!(v < 2147483648.0f))
        return INT_MAX;
    return int(v);
}

float dB(float linear)
{
    return linear > 0.0f ? 20.0f * std::log10(linear) : -100.0f;
}

bool within(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

bool flag(const juce::XmlElement& e)
{
    return ParameterDocument::readInt(e.getAllSubText()) != 0;
}

// ---- point lists ---------------------------------------------------------------------

// Sorted insertion where a point after the last one is appended directly (where the
// sorted insertion would put it), so lists in file order cost no search.
template <typename Point, typename Sorter> void insertSorted(juce::Array<Point>& points, Point p)
{
    if (!points.isEmpty() && !(p.x < points.getReference(points.size() - 1).x)) {
        points.add(p);
        return;
    }
    Sorter comparator;
    points.addSorted(comparator, p);
}

// Calls each(x, y) for the items of a point list: x from the point's xName (its digit
// groups' commas dropped for sample counts), y from m_y. Items lacking either are skipped.
template <typename Each>
void forEachPoint(const juce::XmlElement& list, const char* xName, bool dropCommas, Each each)
{
    for (auto* item = list.getFirstChildElement(); item != nullptr; item = item->getNextElement()) {
        if (!tagIs(*item, "item"))
            continue;
        const auto* px = childNoCase(item, "px");
        const auto* ex = childNoCase(px, xName);
        const auto* ey = childNoCase(px, "m_y");
        if (ex == nullptr || ey == nullptr)
            continue;
        const juce::String xText = ex->getAllSubText();
        each(readSingle(dropCommas ? xText.removeCharacters(",") : xText), readSingle(*ey));
    }
}

// Refills env from the items of list: time from m_sample (samples at 44100 Hz, digits
// grouped with ","), value from m_y, in dB for the amplitude envelopes. Points with a
// negative time or with a time or value we cannot store are dropped.
void decodeEnvelope(const juce::XmlElement* list, ParamEnvelope& env, bool inDb)
{
    if (list == nullptr)
        return; // no path to the points: the envelope stays as it was
    env.removeAll();
    forEachPoint(*list, "m_sample", true, [&](float sample, float y) {
        const float time = sample / 44.1f;
        if (std::isfinite(time) && std::isfinite(y) && time >= 0.0f)
            env.add({time, inDb ? dB(y) : y});
    });
}

bool containsPoint(const juce::Array<ParamWaveShape::value_t>& points, ParamWaveShape::value_t p)
{
    // The points are sorted by x: look only at the run of equal x.
    const auto* begin = points.begin();
    const auto* end = points.end();
    const auto* it =
        std::lower_bound(begin, end, p, [](const auto& a, const auto& b) { return a.x < b.x; });
    for (; it != end && it->x == p.x; ++it)
        if (it->y == p.y)
            return true;
    return false;
}

// Rebuilds the curve from the items of list so that it reaches from x = -1 to x = 1, the
// first and last values held flat to the ends. A list without items gives the diagonal's two
// end points.
void decodeCurve(const juce::XmlElement& list, ParamWaveShape& shape)
{
    using P = ParamWaveShape::value_t;
    auto& points = shape.mPoints;
    const auto insert = [&](P p) {
        insertSorted<P, ParamWaveShape::sorter>(points, p);
        shape.mNotify->post(N::chg_wave_shape);
    };
    points.clear();
    shape.mNotify->post(N::chg_wave_shape);
    int count = 0;
    bool anyRead = false;
    P last;
    forEachPoint(list, "m_x", false, [&](float x, float y) {
        const P p{x, y};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        anyRead = true;
        last = p;
        if (count == 0 && p.x > -1.0f) {
            insert({-1.0f, p.y});
            count = 1;
        }
        if (containsPoint(points, p))
            return;
        insert(p);
        ++count;
    });
    if (!anyRead) {
        insert({-1.0f, -1.0f});
        insert({1.0f, 1.0f});
    } else if (last.x < 1.0f) {
        insert({1.0f, last.y});
    }
}

// ---- records -------------------------------------------------------------------------

void decodeMetallic(const juce::XmlElement& e, ParameterMetallic& m)
{
    if (auto* thru = childNoCase(&e, "m_bThru"))
        m.setThru(flag(*thru));
    if (auto* high = childNoCase(&e, "m_freqencyH"))
        m.setFreqencyH(finiteOrZero(readSingle(*high)));
    if (auto* low = childNoCase(&e, "m_freqencyL"))
        m.setFreqencyL(finiteOrZero(readSingle(*low)));
    if (auto* num = childNoCase(&e, "m_num")) {
        // Compared as a float with the stored count, stored cut to an int.
        const float v = finiteOrZero(readSingle(*num));
        if (float(m.m_num) != v) {
            m.m_num = saturated(v);
            m.mNotify->post(N::chg_metallic);
        }
    }
    if (auto* duty = childNoCase(&e, "m_duty"))
        m.setDuty(finiteOrZero(readSingle(*duty)));
    // The application's fixed six-frequency set has no counterpart here.
    m.setKorvoSet(false);
}

void decodeVcf(const juce::XmlElement& e, ParameterVcf& vcf)
{
    if (auto* cutoff = childNoCase(&e, "m_offsetFreq")) {
        const float v = readSingle(*cutoff);
        if (v > 0.0f && v <= 22000.0f)
            vcf.setCutoff(v);
    }
    if (auto* reso = childNoCase(&e, "m_resonance")) {
        const float v = readSingle(*reso);
        if (v > 0.0f && v <= 100.0f)
            vcf.setReso(v);
    }
    if (auto* thru = childNoCase(&e, "m_bThru"))
        vcf.setThru(flag(*thru));
    const auto* env = childNoCase(&e, "m_VCFFcEnv");
    if (auto* depth = childNoCase(env, "m_envDepth")) {
        const float v = readSingle(*depth);
        if (within(v, 0.0f, 1.0f))
            vcf.setEnvDepth(v);
    }
    if (auto* velo = childNoCase(&e, "m_velocityDepth")) {
        const float v = readSingle(*velo);
        if (within(v, 0.0f, 1.0f))
            vcf.setVeloEnvDepth(v);
    }
    decodeEnvelope(pathNoCase(env, {"m_controlPoints", "list"}), *vcf.mVcfEnv, false);
}

// A checked integer field: v cut toward zero, then stored when within lo..hi.
template <typename Setter> void storeInt(float v, int lo, int hi, Setter set)
{
    int n = 0;
    if (truncated(v, n) && n >= lo && n <= hi)
        set(n);
}

} // namespace

void DecodeBiquad(const juce::XmlElement* element, ParameterBiquad* biquad)
{
    if (element == nullptr)
        return;
    if (auto* type = childNoCase(element, "m_type")) {
        const int v = ParameterDocument::readInt(type->getAllSubText());
        if (v >= 0 && v <= 6)
            biquad->setType(v);
    }
    if (auto* freq = childNoCase(element, "m_freq"))
        biquad->setFreq(readSingle(*freq)); // the setter takes 20 <= f < 22000 only
    if (auto* q = childNoCase(element, "m_q")) {
        const float v = readSingle(*q);
        if (v > 0.0f && v < 100.0f)
            biquad->setQual(v);
    }
    if (auto* gain = childNoCase(element, "m_gain")) {
        const float v = readSingle(*gain);
        if (std::isfinite(v) && within(dB(v), ParameterBiquad::minGain, ParameterBiquad::maxGain))
            biquad->setGain(dB(v));
    }
    if (auto* thru = childNoCase(element, "m_bThru"))
        biquad->setThru(flag(*thru));
}

void DecodePartial(const juce::XmlElement* element, int partial, ParameterInst* inst)
{
    if (element == nullptr || inst == nullptr || partial < 0 ||
        partial >= ParameterInst::numPartials)
        return;
    ParameterPartial& p = *inst->mPartial[partial];
    ParameterOsc& osc = *p.mOsc;
    for (auto* child = element->getFirstChildElement(); child != nullptr;
         child = child->getNextElement()) {
        if (child->isTextElement())
            continue;
        const juce::String& tag = child->getTagName();
        // Records first: their value text would be all the text below them.
        if (tag == "m_metallic") {
            decodeMetallic(*child, *p.mMetallic);
        } else if (tag == "m_pitchEnv") {
            decodeEnvelope(pathNoCase(child, {"m_controlPoints", "list"}), *osc.mPitchEnv, false);
        } else if (tag == "m_oscVcaParam") {
            decodeEnvelope(pathNoCase(child, {"m_controlPoints", "list"}), *osc.mAmpEnv, true);
            if (auto* depth = childNoCase(child, "m_envDepth")) {
                const float v = readSingle(*depth);
                if (within(v, 0.0f, 1.0f))
                    osc.setAmpEnvDepth(v);
            }
        } else if (tag == "m_waveShaping") {
            if (auto* list = pathNoCase(child, {"m_controlPoints", "list"}))
                decodeCurve(*list, *osc.mWaveShape);
            if (auto* thru = childNoCase(child, "m_bThru"))
                osc.setWaveShapeThru(flag(*thru));
        } else if (tag == "m_biquad1") {
            DecodeBiquad(child, p.mBiquad1);
        } else if (tag == "m_biquad2") {
            DecodeBiquad(child, p.mBiquad2);
        } else if (tag == "m_vcfParam") {
            decodeVcf(*child, *p.mVcf);
        } else if (tag == "m_vcaParam") {
            decodeEnvelope(pathNoCase(child, {"m_envParam", "m_controlPoints", "list"}),
                           *p.mVca->mVcaEnv, true);
        } else if (tag == "gNoteNo") {
            storeInt(readSingle(*child), 1, 127, [&](int v) { osc.setBaseNoteNum(v); });
        } else if (tag == "m_detune") {
            const float v = readSingle(*child) / 100.0f;
            if (within(v, -1.0f, 1.0f))
                osc.setDetune(v);
        } else if (tag == "m_type") {
            storeInt(readSingle(*child), 0, 7, [&](int v) { osc.setType(v); });
        } else if (tag == "m_duty") {
            const float v = readSingle(*child);
            if (within(v, 0.0f, 1.0f))
                osc.setDuty(v);
        } else if (tag == "m_filterConnection") {
            storeInt(readSingle(*child), 0, 1, [&](int v) { p.setBiquadConnect(v); });
        } else if (tag == "m_biquadLevel1") {
            p.mBiquad1->setLevel(dB(finiteOrZero(readSingle(*child))));
        } else if (tag == "m_biquadLevel2") {
            p.mBiquad2->setLevel(dB(finiteOrZero(readSingle(*child))));
        } else if (tag == "m_partialLevel") {
            const float v = readSingle(*child);
            if (std::isfinite(v) &&
                within(dB(v), ParameterPartial::minLevel, ParameterPartial::maxLevel))
                p.setLevel(dB(v));
        } else if (tag == "m_amdModDCOffset") {
            const float v = readSingle(*child);
            if (within(v, 0.0f, 1.0f))
                p.mAmpMod->setOffset(v);
        } else if (tag == "m_ampModSource") {
            storeInt(readSingle(*child), 0, 7, [&](int v) { p.mAmpMod->setDest(v); });
        }
    }
}

// ---- ParamImport ---------------------------------------------------------------------

namespace {

// UTF-8 bytes as text; a file with invalid sequences gets U+FFFD in their place (and loses
// its zero bytes) instead of being handed to the framework's decoder as it is.
juce::String utf8Text(const char* bytes, size_t size)
{
    if (size == 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString(bytes, int(size)))
        return juce::String::fromUTF8(bytes, int(size));
    return juce::String(cnvNSStringToWstring(std::string(bytes, size)).c_str());
}

std::mutex& lastFolderLock()
{
    static std::mutex m;
    return m;
}

juce::String& lastFolder()
{
    static juce::String folder = juce::File::getCurrentWorkingDirectory().getFullPathName();
    return folder;
}

enum class PathKind
{
    missing, // does not exist, or a folder
    other    // anything else: the reader decides
};

PathKind kindOf(const std::string& path)
{
    struct stat st
    {
    };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return PathKind::missing;
    return PathKind::other;
}

// One line's own values, read before the instrument file.
struct KitLine
{
    int target = -1;   // instrument index 0..15, or -1
    juce::String path; // kit folder + "/" + token 2, as it is: no normalising
    std::string pathBytes;
    int note = 0;
    float level = 0.0f; // 0..127
    int pan = 0;
};

KitLine parseLine(const juce::String& line, const juce::String& folder)
{
    const juce::StringArray tokens = ParamImport::splitLine(line);
    KitLine k;
    const int number = ParameterDocument::readInt(tokens[0]);
    k.target = number >= 1 && number <= KorvoParameter::numInsts ? number - 1 : -1;
    k.path = folder + "/" + tokens[1];
    k.pathBytes = k.path.toStdString();
    k.note = ParameterDocument::readInt(tokens[2]);
    k.level = readSingle(tokens[3]);
    k.pan = ParameterDocument::readInt(tokens[4]);
    return k;
}

void applyLineValues(const KitLine& k, ParameterInst& inst)
{
    if (k.note >= 1 && k.note <= 127)
        inst.setNoteNum(k.note);
    const float x = k.level / 127.0f;
    inst.setLevel(x > 0.0f ? 20.0f * std::log10(x) : -100.0f); // takes -100..0 only
    inst.setPan(k.pan);                                        // takes 0..127 only
}

// Calls each(line) for the lines of the list as text: the application's line rule, and a zero
// byte ends a line too, as the framework's line reader has it.
template <typename Each> void forEachLine(const std::string& bytes, Each each)
{
    korvo::file::forEachKitListLine(
        bytes, korvo::file::ZeroByte::endsLine,
        [&](std::string_view line) { each(utf8Text(line.data(), line.size())); });
}

} // namespace

juce::StringArray ParamImport::splitLine(const juce::String& line)
{
    juce::StringArray tokens;
    juce::String current;
    bool quoted = false;
    for (auto p = line.getCharPointer(); !p.isEmpty(); ++p) {
        const juce::juce_wchar c = *p;
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            tokens.add(current);
            current.clear();
            if (tokens.size() == 5)
                return tokens;
            continue;
        }
        current += c;
    }
    tokens.add(current);
    while (tokens.size() < 5)
        tokens.add({});
    return tokens;
}

ParamImport::InstrumentRead
ParamImport::parseInstrument(const char* bytes, size_t size,
                             std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();
    if (size > kMaxInstrumentBytes ||
        !ParameterDocument::isAcceptableText(bytes, size, /*allowBareDoctype*/ true))
        return InstrumentRead::refused;
    // From memory: the parser has no file to resolve a DTD's names against.
    juce::XmlDocument parser(utf8Text(bytes, size));
    document = parser.getDocumentElement();
    return document != nullptr ? InstrumentRead::parsed : InstrumentRead::notParsed;
}

ParamImport::InstrumentRead
ParamImport::readInstrumentFile(const std::string& p, std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();
    struct stat st
    {
    };
    if (::stat(p.c_str(), &st) != 0)
        return InstrumentRead::notParsed;
    if (!S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxInstrumentBytes)
        return InstrumentRead::refused;
    std::string bytes;
    if (!korvo::file::readWholeFile(p, kMaxInstrumentBytes, bytes))
        return InstrumentRead::notParsed; // went away or changed under us
    return parseInstrument(bytes.data(), bytes.size(), document);
}

void ParamImport::applyInstrumentDocument(const juce::XmlElement& document, KorvoParameter& model,
                                          int first)
{
    const auto* voices = pathNoCase(&document, {"Root", "VoiceParam"});
    if (voices == nullptr)
        return;
    int running = first;
    for (auto* item = voices->getFirstChildElement(); item != nullptr;
         item = item->getNextElement()) {
        if (item->isTextElement() || !item->getTagName().equalsIgnoreCase("item"))
            continue;
        if (running < 0 || running >= KorvoParameter::numInsts)
            return; // past the sixteenth instrument; the index only grows
        ParameterInst* inst = model.mInst[running];
        for (auto* field = item->getFirstChildElement(); field != nullptr;
             field = field->getNextElement()) {
            if (field->isTextElement())
                continue;
            const juce::String& tag = field->getTagName();
            if (tag == "m_name") {
                inst->setName(field->getAllSubText());
            } else if (tag == "m_voiceNo") {
                const int note = ParameterDocument::readInt(field->getAllSubText());
                if (note >= 1 && note <= 127)
                    inst->setNoteNum(note);
            } else if (tag == "m_voiceLevel") {
                inst->setLevel(20.0f * std::log10(readSingle(*field))); // takes -100..0 only
                ++running; // the next record goes to the next instrument, stored or not
            } else if (tag.startsWith("m_partialParam")) {
                const juce::String k = tag.substring(14);
                if (k.length() == 1 && k[0] >= '1' && k[0] <= '8')
                    DecodePartial(field, k[0] - '1', inst);
            }
        }
    }
}

bool ParamImport::importKit(const juce::String& listPath, KorvoParameter& model,
                            const Reporter& report)
{
    std::string bytes;
    if (listPath.isEmpty() ||
        !korvo::file::readWholeFile(listPath.toStdString(), kMaxKitListBytes, bytes))
        return false;
    const int slash = listPath.lastIndexOfChar('/');
    const juce::String folder = slash < 0 ? juce::String(".") : listPath.substring(0, slash);

    forEachLine(bytes, [&](const juce::String& line) {
        const KitLine k = parseLine(line, folder);
        if (kindOf(k.pathBytes) == PathKind::missing) {
            report("File Not Found", k.path);
            return;
        }
        if (k.target < 0)
            return; // names no instrument of the kit
        // Read and parsed outside the lock: a note start waits only for the apply step.
        std::unique_ptr<juce::XmlElement> document;
        const InstrumentRead read = readInstrumentFile(k.pathBytes, document);
        if (read == InstrumentRead::refused) {
            report("File Not Readable", k.path);
            return;
        }
        const ModelWriteLock lock(model.mLock);
        if (document != nullptr)
            applyInstrumentDocument(*document, model, k.target);
        applyLineValues(k, *model.mInst[k.target]);
    });

    // Coalescing keeps only the last code: make sure the mixer hears about the names.
    model.mNotify->post(N::chg_inst);
    setLastKitFolder(folder.isEmpty() ? juce::String("/") : folder);
    return true;
}

juce::String ParamImport::getLastKitFolder()
{
    const std::lock_guard<std::mutex> lock(lastFolderLock());
    return lastFolder();
}

void ParamImport::setLastKitFolder(const juce::String& folder)
{
    const std::lock_guard<std::mutex> lock(lastFolderLock());
    lastFolder() = folder;
}

} // namespace korvo::plg
