#include "plugin/processor/ParameterDocument.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvo::plg {

namespace {

constexpr juce::uint32 magicXmlNumber = 0x21324356;

// ---- writing -------------------------------------------------------------------------

// Tag names made once: the framework pools every name it is given as text, which would
// cost more than writing the numbers.
struct Tags
{
    const juce::Identifier Biquad1{"Biquad1"};
    const juce::Identifier Biquad2{"Biquad2"};
    const juce::Identifier mAmpEnv{"mAmpEnv"};
    const juce::Identifier mAmpEnvDepth{"mAmpEnvDepth"};
    const juce::Identifier mAmpMod{"mAmpMod"};
    const juce::Identifier mBaseNoteNum{"mBaseNoteNum"};
    const juce::Identifier mBiquadConnect{"mBiquadConnect"};
    const juce::Identifier mCutoff{"mCutoff"};
    const juce::Identifier mDest{"mDest"};
    const juce::Identifier mDetune{"mDetune"};
    const juce::Identifier mDuty{"mDuty"};
    const juce::Identifier mEnvDepth{"mEnvDepth"};
    const juce::Identifier mFreq{"mFreq"};
    const juce::Identifier mGain{"mGain"};
    const juce::Identifier mLevel{"mLevel"};
    const juce::Identifier mMetallic{"mMetallic"};
    const juce::Identifier mName{"mName"};
    const juce::Identifier mNoteNum{"mNoteNum"};
    const juce::Identifier mNoteOffDisable{"mNoteOffDisable"};
    const juce::Identifier mOffset{"mOffset"};
    const juce::Identifier mOsc{"mOsc"};
    const juce::Identifier mPan{"mPan"};
    const juce::Identifier mPitchEnv{"mPitchEnv"};
    const juce::Identifier mQual{"mQual"};
    const juce::Identifier mReso{"mReso"};
    const juce::Identifier mThru{"mThru"};
    const juce::Identifier mType{"mType"};
    const juce::Identifier mVca{"mVca"};
    const juce::Identifier mVcaEnv{"mVcaEnv"};
    const juce::Identifier mVcf{"mVcf"};
    const juce::Identifier mVcfEnv{"mVcfEnv"};
    const juce::Identifier mVeloEnvDepth{"mVeloEnvDepth"};
    const juce::Identifier mWaveShape{"mWaveShape"};
    const juce::Identifier mWaveShapeThru{"mWaveShapeThru"};
    const juce::Identifier m_bKorvoSet{"m_bKorvoSet"};
    const juce::Identifier m_bThru{"m_bThru"};
    const juce::Identifier m_duty{"m_duty"};
    const juce::Identifier m_freqencyH{"m_freqencyH"};
    const juce::Identifier m_freqencyL{"m_freqencyL"};
    const juce::Identifier m_num{"m_num"};
    const juce::Identifier pt{"pt"};
    juce::Identifier mMute[ParameterInst::numPartials];
    juce::Identifier mSolo[ParameterInst::numPartials];
    juce::Identifier mPartial[ParameterInst::numPartials];
    juce::Identifier mInst[KorvoParameter::numInsts];
    const juce::Identifier x{"x"};
    const juce::Identifier y{"y"};
    const juce::Identifier count{"count"};

    Tags()
    {
        for (int k = 0; k < ParameterInst::numPartials; ++k) {
            mMute[k] = "mMute" + juce::String(k + 1);
            mSolo[k] = "mSolo" + juce::String(k + 1);
            mPartial[k] = "mPartial" + juce::String(k + 1);
        }
        for (int n = 0; n < KorvoParameter::numInsts; ++n)
            mInst[n] = "mInst" + juce::String(n + 1);
    }
};

const Tags& tags()
{
    static const Tags t;
    return t;
}

juce::XmlElement* newChild(juce::XmlElement& parent, const juce::Identifier& tag)
{
    auto* child = new juce::XmlElement(tag);
    parent.addChildElement(child);
    return child;
}

void addText(juce::XmlElement& parent, const juce::Identifier& tag, const juce::String& text)
{
    newChild(parent, tag)->addTextElement(text);
}

void addInt(juce::XmlElement& parent, const juce::Identifier& tag, int v)
{
    addText(parent, tag, juce::String(v));
}

void addSwitch(juce::XmlElement& parent, const juce::Identifier& tag, bool v)
{
    addInt(parent, tag, v ? 1 : 0);
}

void addFloat(juce::XmlElement& parent, const juce::Identifier& tag, float v)
{
    addText(parent, tag, juce::String(v));
}

// An empty list carries count="0": without it a reload would keep the current points, and
// a host reload after an import would bring back the default kit's.
template <typename Point>
void addPoints(juce::XmlElement& parent, const juce::Identifier& tag,
               const juce::Array<Point>& points)
{
    auto* list = newChild(parent, tag);
    if (points.isEmpty())
        list->setAttribute(tags().count, "0");
    for (const auto& p : points) {
        auto* pt = newChild(*list, tags().pt);
        pt->setAttribute(tags().x, ParameterDocument::coordinateText(p.x));
        pt->setAttribute(tags().y, ParameterDocument::coordinateText(p.y));
    }
}

void writeBiquad(juce::XmlElement& parent, const juce::Identifier& tag, const ParameterBiquad& b)
{
    auto* e = newChild(parent, tag);
    addInt(*e, tags().mType, b.mType);
    addSwitch(*e, tags().mThru, b.mThru);
    addFloat(*e, tags().mFreq, b.mFreq);
    addFloat(*e, tags().mQual, b.mQual);
    addFloat(*e, tags().mGain, b.mGain);
    addFloat(*e, tags().mLevel, b.mLevel);
}

void writePartial(juce::XmlElement& e, const ParameterPartial& p)
{
    addInt(e, tags().mBiquadConnect, p.mBiquadConnect);

    auto* osc = newChild(e, tags().mOsc);
    addInt(*osc, tags().mType, p.mOsc->mType);
    addInt(*osc, tags().mBaseNoteNum, p.mOsc->mBaseNoteNum);
    addFloat(*osc, tags().mDuty, p.mOsc->mDuty);
    addFloat(*osc, tags().mDetune, p.mOsc->mDetune);
    addFloat(*osc, tags().mAmpEnvDepth, p.mOsc->mAmpEnvDepth);
    addSwitch(*osc, tags().mWaveShapeThru, p.mOsc->mWaveShapeThru);
    addPoints(*osc, tags().mPitchEnv, p.mOsc->mPitchEnv->mPoints);
    addPoints(*osc, tags().mAmpEnv, p.mOsc->mAmpEnv->mPoints);
    addPoints(*osc, tags().mWaveShape, p.mOsc->mWaveShape->mPoints);

    writeBiquad(e, tags().Biquad1, *p.mBiquad1);
    writeBiquad(e, tags().Biquad2, *p.mBiquad2);

    auto* vcf = newChild(e, tags().mVcf);
    addSwitch(*vcf, tags().mThru, p.mVcf->mThru);
    addFloat(*vcf, tags().mCutoff, p.mVcf->mCutoff);
    addFloat(*vcf, tags().mReso, p.mVcf->mReso);
    addFloat(*vcf, tags().mEnvDepth, p.mVcf->mEnvDepth);
    addFloat(*vcf, tags().mVeloEnvDepth, p.mVcf->mVeloEnvDepth);
    addPoints(*vcf, tags().mVcfEnv, p.mVcf->mVcfEnv->mPoints);

    auto* vca = newChild(e, tags().mVca);
    addPoints(*vca, tags().mVcaEnv, p.mVca->mVcaEnv->mPoints);

    auto* ampMod = newChild(e, tags().mAmpMod);
    addInt(*ampMod, tags().mDest, p.mAmpMod->mDest);
    addFloat(*ampMod, tags().mOffset, p.mAmpMod->mOffset);

    auto* met = newChild(e, tags().mMetallic);
    addInt(*met, tags().m_bThru, p.mMetallic->m_bThru ? 1 : 0);
    addFloat(*met, tags().m_freqencyH, p.mMetallic->m_freqencyH);
    addFloat(*met, tags().m_freqencyL, p.mMetallic->m_freqencyL);
    addInt(*met, tags().m_num, p.mMetallic->m_num);
    addFloat(*met, tags().m_duty, p.mMetallic->m_duty);
    addSwitch(*met, tags().m_bKorvoSet, p.mMetallic->m_bKorvoSet);

    addInt(e, tags().mPan, p.mPan);
    addFloat(e, tags().mLevel, p.mLevel);
}

void writeInst(juce::XmlElement& e, const ParameterInst& inst)
{
    addText(e, tags().mName, inst.mName);
    addInt(e, tags().mNoteNum, inst.mNoteNum);
    addFloat(e, tags().mLevel, inst.mLevel);
    addInt(e, tags().mPan, inst.mPan);
    addSwitch(e, tags().mNoteOffDisable, inst.mNoteOffDisable);
    for (int k = 0; k < ParameterInst::numPartials; ++k) {
        addSwitch(e, tags().mMute[k], inst.mMute[k]);
        addSwitch(e, tags().mSolo[k], inst.mSolo[k] != 0);
    }
    for (int k = 0; k < ParameterInst::numPartials; ++k)
        writePartial(*newChild(e, tags().mPartial[k]), *inst.mPartial[k]);
}

// ---- reading -------------------------------------------------------------------------

// The first child whose tag equals name ignoring case. (XmlElement::getChildByName would
// do, but it asserts on a case mismatch, which documents are allowed to have.)
const juce::XmlElement* findChild(const juce::XmlElement* parent, juce::StringRef name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildIterator())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

template <typename Field>
void readIntField(const juce::XmlElement* parent, juce::StringRef name, Field& field)
{
    if (auto* e = findChild(parent, name))
        field = ParameterDocument::readInt(e->getAllSubText());
}

template <typename Field>
void readSwitchField(const juce::XmlElement* parent, juce::StringRef name, Field& field)
{
    if (auto* e = findChild(parent, name))
        field = ParameterDocument::readInt(e->getAllSubText()) != 0;
}

template <typename Field>
void readFloatField(const juce::XmlElement* parent, juce::StringRef name, Field& field)
{
    if (auto* e = findChild(parent, name))
        field = ParameterDocument::readFloat(e->getAllSubText());
}

int countElements(const juce::XmlElement& e)
{
    int n = 0;
    for (auto* child : e.getChildIterator())
        n += child->isTextElement() ? 0 : 1;
    return n;
}

// An element without children empties its list only when the writer marked it empty.
bool isEmptyMark(const juce::XmlElement& e)
{
    return e.hasAttribute("count") && e.getStringAttribute("count") == "0";
}

// A point coordinate: exact attribute name, missing reads 0; false when not finite.
bool readCoordinate(const juce::XmlElement& pt, juce::StringRef name, float& out)
{
    const double d = pt.getDoubleAttribute(name, 0.0);
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return false;
    out = float(d);
    return true;
}

void readEnvelope(const juce::XmlElement* e, ParamEnvelope& env)
{
    if (e == nullptr)
        return;
    if (countElements(*e) == 0) {
        if (isEmptyMark(*e))
            env.removeAll();
        return;
    }
    env.removeAll();
    for (auto* pt : e->getChildIterator()) {
        ParamEnvelope::value_t v;
        if (pt->isTextElement() || !readCoordinate(*pt, "x", v.x) || !readCoordinate(*pt, "y", v.y))
            continue;
        if (v.x < 0.0f)
            continue;
        env.add(v);
    }
}

void readWaveShape(const juce::XmlElement* e, ParamWaveShape& shape)
{
    if (e == nullptr)
        return;
    if (countElements(*e) == 0) {
        if (isEmptyMark(*e)) {
            shape.mPoints.clear();
            shape.mNotify->post(ParamterNotify::chg_wave_shape);
        }
        return;
    }
    shape.mPoints.clear();
    shape.mNotify->post(ParamterNotify::chg_wave_shape);
    ParamWaveShape::sorter comparator;
    for (auto* pt : e->getChildIterator()) {
        ParamWaveShape::value_t v;
        if (pt->isTextElement() || !readCoordinate(*pt, "x", v.x) || !readCoordinate(*pt, "y", v.y))
            continue;
        shape.mPoints.addSorted(comparator, v);
        shape.mNotify->post(ParamterNotify::chg_wave_shape);
    }
}

void readBiquad(const juce::XmlElement* e, ParameterBiquad& b)
{
    readIntField(e, "mType", b.mType);
    readSwitchField(e, "mThru", b.mThru);
    readFloatField(e, "mFreq", b.mFreq);
    readFloatField(e, "mQual", b.mQual);
    readFloatField(e, "mGain", b.mGain);
    readFloatField(e, "mLevel", b.mLevel);
    b.mNotify->post(ParamterNotify::chg_biquad);
}

void readPartial(const juce::XmlElement* e, ParameterPartial& p)
{
    ParamterNotify* notify = p.mNotify;
    readIntField(e, "mBiquadConnect", p.mBiquadConnect);

    const auto* osc = findChild(e, "mOsc");
    readIntField(osc, "mType", p.mOsc->mType);
    readIntField(osc, "mBaseNoteNum", p.mOsc->mBaseNoteNum);
    readFloatField(osc, "mDuty", p.mOsc->mDuty);
    readFloatField(osc, "mDetune", p.mOsc->mDetune);
    readFloatField(osc, "mAmpEnvDepth", p.mOsc->mAmpEnvDepth);
    readSwitchField(osc, "mWaveShapeThru", p.mOsc->mWaveShapeThru);
    readEnvelope(findChild(osc, "mPitchEnv"), *p.mOsc->mPitchEnv);
    readEnvelope(findChild(osc, "mAmpEnv"), *p.mOsc->mAmpEnv);
    readWaveShape(findChild(osc, "mWaveShape"), *p.mOsc->mWaveShape);
    notify->post(ParamterNotify::chg_osc);

    readBiquad(findChild(e, "Biquad1"), *p.mBiquad1);
    readBiquad(findChild(e, "Biquad2"), *p.mBiquad2);

    const auto* vcf = findChild(e, "mVcf");
    readSwitchField(vcf, "mThru", p.mVcf->mThru);
    readFloatField(vcf, "mCutoff", p.mVcf->mCutoff);
    readFloatField(vcf, "mReso", p.mVcf->mReso);
    readFloatField(vcf, "mEnvDepth", p.mVcf->mEnvDepth);
    readFloatField(vcf, "mVeloEnvDepth", p.mVcf->mVeloEnvDepth);
    readEnvelope(findChild(vcf, "mVcfEnv"), *p.mVcf->mVcfEnv);
    notify->post(ParamterNotify::chg_vcf);

    readEnvelope(findChild(findChild(e, "mVca"), "mVcaEnv"), *p.mVca->mVcaEnv);
    notify->post(ParamterNotify::chg_vca);

    const auto* ampMod = findChild(e, "mAmpMod");
    readIntField(ampMod, "mDest", p.mAmpMod->mDest);
    readFloatField(ampMod, "mOffset", p.mAmpMod->mOffset);
    notify->post(ParamterNotify::chg_amp_mod);

    const auto* met = findChild(e, "mMetallic");
    readSwitchField(met, "m_bThru", p.mMetallic->m_bThru);
    readFloatField(met, "m_freqencyH", p.mMetallic->m_freqencyH);
    readFloatField(met, "m_freqencyL", p.mMetallic->m_freqencyL);
    readIntField(met, "m_num", p.mMetallic->m_num);
    readFloatField(met, "m_duty", p.mMetallic->m_duty);
    readSwitchField(met, "m_bKorvoSet", p.mMetallic->m_bKorvoSet);
    notify->post(ParamterNotify::chg_metallic_load);

    readIntField(e, "mPan", p.mPan);
    readFloatField(e, "mLevel", p.mLevel);
    notify->post(ParamterNotify::chg_partial);
}

void readInst(const juce::XmlElement* e, ParameterInst& inst)
{
    if (auto* name = findChild(e, "mName"))
        inst.mName = name->getAllSubText();
    readIntField(e, "mNoteNum", inst.mNoteNum);
    readFloatField(e, "mLevel", inst.mLevel);
    readIntField(e, "mPan", inst.mPan);
    readSwitchField(e, "mNoteOffDisable", inst.mNoteOffDisable);
    for (int k = 0; k < ParameterInst::numPartials; ++k) {
        readSwitchField(e, tags().mMute[k], inst.mMute[k]);
        if (auto* solo = findChild(e, tags().mSolo[k]))
            inst.mSolo[k] = ParameterDocument::readInt(solo->getAllSubText()) != 0 ? 1 : 0;
    }
    for (int k = 0; k < ParameterInst::numPartials; ++k)
        readPartial(findChild(e, tags().mPartial[k]), *inst.mPartial[k]);
    inst.renewMute();
    inst.mNotify->post(ParamterNotify::chg_inst);
}

// ---- scanning ------------------------------------------------------------------------

// Index of the first occurrence of needle at or after from, or length when absent.
size_t findFrom(const char* text, size_t length, size_t from, const char* needle)
{
    const size_t n = std::strlen(needle);
    for (size_t i = from; i + n <= length; ++i)
        if (std::memcmp(text + i, needle, n) == 0)
            return i;
    return length;
}

bool startsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return at + n <= length && std::memcmp(text + at, prefix, n) == 0;
}

} // namespace

// ---- ParameterDocument ---------------------------------------------------------------

void ParameterDocument::getStateInformation(const KorvoParameter& param, juce::XmlElement& root)
{
    const ModelReadLock lock(param.mLock);
    root.setAttribute(versionAttribute, version);
    for (int n = 0; n < KorvoParameter::numInsts; ++n)
        writeInst(*newChild(root, tags().mInst[n]), *param.mInst[n]);
    addFloat(root, tags().mLevel, param.mLevel);
}

void ParameterDocument::setStateInformation(KorvoParameter& param, const juce::XmlElement& root)
{
    // Attribute names compare exactly.
    if (!root.hasAttribute(versionAttribute) ||
        root.getStringAttribute(versionAttribute) != version)
        return;
    const ModelWriteLock lock(param.mLock);
    for (int n = 0; n < KorvoParameter::numInsts; ++n)
        if (auto* inst = findChild(&root, tags().mInst[n]))
            readInst(inst, *param.mInst[n]);
    readFloatField(&root, "mLevel", param.mLevel);
    param.mNotify->post(ParamterNotify::chg_kit);
}

bool ParameterDocument::hasRootTag(const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase(rootTag);
}

void ParameterDocument::writeBlock(const KorvoParameter& param, juce::MemoryBlock& dest)
{
    juce::XmlElement root(rootTag);
    getStateInformation(param, root);
    toBinary(root, dest);
}

void ParameterDocument::toBinary(const juce::XmlElement& xml, juce::MemoryBlock& dest)
{
    {
        juce::MemoryOutputStream out(dest, false);
        out.writeInt(int(magicXmlNumber));
        out.writeInt(0);
        xml.writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
    }
    // The length field counts the text without the header and the terminating zero.
    static_cast<juce::uint32*>(dest.getData())[1] =
        juce::ByteOrder::swapIfBigEndian(juce::uint32(dest.getSize() - 9));
}

ParameterDocument::Decode ParameterDocument::fromBinary(const void* data, size_t sizeInBytes,
                                                        std::unique_ptr<juce::XmlElement>& result)
{
    result.reset();
    if (data == nullptr || sizeInBytes <= 8 ||
        juce::ByteOrder::littleEndianInt(data) != magicXmlNumber)
        return Decode::notDocument;
    const auto stringLength =
        int(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (stringLength <= 0)
        return Decode::notDocument;
    const size_t length = std::min(sizeInBytes - 8, size_t(stringLength));
    const char* text = static_cast<const char*>(data) + 8;
    if (!isAcceptableText(text, length))
        return Decode::refused;
    result = juce::parseXML(juce::String::fromUTF8(text, int(length)));
    return result != nullptr ? Decode::ok : Decode::notDocument;
}

bool ParameterDocument::isAcceptableText(const char* text, size_t length)
{
    if (length > kMaxTextBytes)
        return false;
    // Children counted per open element; index 0 is the document level.
    std::vector<int> children(1, 0);
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (startsWith(text, length, i, "<!--")) {
            i = findFrom(text, length, i + 4, "-->") + 3;
        } else if (startsWith(text, length, i, "<![CDATA[")) {
            i = findFrom(text, length, i + 9, "]]>") + 3;
        } else if (startsWith(text, length, i, "<!")) {
            return false; // DOCTYPE or other declarations: our documents have none
        } else if (startsWith(text, length, i, "<?")) {
            i = findFrom(text, length, i + 2, "?>") + 2;
        } else if (startsWith(text, length, i, "</")) {
            if (children.size() > 1)
                children.pop_back();
            i = findFrom(text, length, i + 2, ">") + 1;
        } else {
            if (++children.back() > kMaxChildren)
                return false;
            // To the end of the tag, skipping quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < length; ++j) {
                const char c = text[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = j < length && text[j - 1] == '/';
            if (!selfClosing) {
                if (int(children.size()) > kMaxDepth)
                    return false;
                children.push_back(0);
            }
            i = j + 1;
        }
    }
    return true;
}

juce::String ParameterDocument::coordinateText(float v)
{
    // Whole numbers are most points (times, the kit's values); the framework writes them
    // as the integer with ".0", and its general path costs a stream per number.
    const double d = double(v);
    const double magnitude = std::fabs(d);
    if (d == 0.0 && !std::signbit(d))
        return "0.0";
    if (magnitude > 1.0e-5 && magnitude < 1.0e6 && d == std::floor(d))
        return juce::String(int(d)) + ".0";
    juce::XmlElement e(tags().pt);
    e.setAttribute(tags().x, d);
    return e.getStringAttribute(tags().x);
}

int ParameterDocument::readInt(const juce::String& text)
{
    auto p = text.getCharPointer();
    // atoi: leading white space, an optional sign, then digits up to the first non-digit.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > (long long)INT_MAX + 1)
            v = (long long)INT_MAX + 1; // saturate; keep reading digits
        ++p;
    }
    if (negative)
        return v > INT_MAX ? INT_MIN : -int(v);
    return v > INT_MAX ? INT_MAX : int(v);
}

float ParameterDocument::readFloat(const juce::String& text)
{
    const double d = text.getDoubleValue();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return 0.0f;
    return float(d);
}

} // namespace korvo::plg
