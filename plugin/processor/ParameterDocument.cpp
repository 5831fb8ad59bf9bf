#include "plugin/processor/ParameterDocument.h"

#include "plugin/processor/SortedPoints.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace korvo::plg {

namespace {

// A read zero is +0: "-0" (or a negative value below the float range) would be written back
// as "-0", which the framework's reader takes for +0, so a state would not read back the same.
float positiveZero(float v)
{
    return v == 0.0f ? 0.0f : v;
}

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

// The document's shape, written once for two sinks: TreeSink builds the XmlElement tree
// the model's interface hands out, TextSink writes the same bytes straight to the single-line
// text of XmlElement::writeTo (no tree, no String per number), which is what saving uses.
// An empty point list carries count="0": without it a reload would keep the current points,
// and a host reload after an import would bring back the default kit's.
class TreeSink
{
public:
    explicit TreeSink(juce::XmlElement& root) { mStack.push_back(&root); }

    void open(const juce::Identifier& tag)
    {
        auto* child = new juce::XmlElement(tag);
        mStack.back()->addChildElement(child);
        mStack.push_back(child);
    }
    void close(const juce::Identifier&) { mStack.pop_back(); }

    void text(const juce::Identifier& tag, const juce::String& text)
    {
        open(tag);
        mStack.back()->addTextElement(text);
        close(tag);
    }
    void integer(const juce::Identifier& tag, int v) { text(tag, juce::String(v)); }
    void real(const juce::Identifier& tag, float v) { text(tag, juce::String(v)); }

    template <typename Point>
    void points(const juce::Identifier& tag, const juce::Array<Point>& pts)
    {
        open(tag);
        if (pts.isEmpty())
            mStack.back()->setAttribute(tags().count, "0");
        for (const auto& p : pts) {
            auto* pt = new juce::XmlElement(tags().pt);
            mStack.back()->addChildElement(pt);
            pt->setAttribute(tags().x, double(p.x));
            pt->setAttribute(tags().y, double(p.y));
        }
        close(tag);
    }

private:
    std::vector<juce::XmlElement*> mStack;
};

class TextSink
{
public:
    explicit TextSink(std::string& out) : mOut(out) {}

    void open(const juce::Identifier& tag)
    {
        mOut += '<';
        append(tag);
        mOut += '>';
    }
    void close(const juce::Identifier& tag)
    {
        mOut += "</";
        append(tag);
        mOut += '>';
    }

    void text(const juce::Identifier& tag, const juce::String& text)
    {
        // Free text needs the framework's escaping: let it write this one element.
        juce::XmlElement e(tag);
        e.addTextElement(text);
        mOut +=
            e.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    }
    void integer(const juce::Identifier& tag, int v)
    {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof(buf), v);
        number(tag, buf, size_t(r.ptr - buf));
    }
    void real(const juce::Identifier& tag, float v)
    {
        char buf[ParameterDocument::kNumberChars];
        number(tag, buf, ParameterDocument::formatFloat(v, buf));
    }

    template <typename Point>
    void points(const juce::Identifier& tag, const juce::Array<Point>& pts)
    {
        mOut += '<';
        append(tag);
        if (pts.isEmpty()) {
            mOut += " count=\"0\"/>";
            return;
        }
        mOut += '>';
        char buf[ParameterDocument::kNumberChars];
        for (const auto& p : pts) {
            mOut += "<pt x=\"";
            mOut.append(buf, ParameterDocument::formatCoordinate(p.x, buf));
            mOut += "\" y=\"";
            mOut.append(buf, ParameterDocument::formatCoordinate(p.y, buf));
            mOut += "\"/>";
        }
        close(tag);
    }

private:
    void append(const juce::Identifier& tag)
    {
        const auto t = tag.getCharPointer();
        mOut.append(t.getAddress(), t.sizeInBytes() - 1);
    }
    void number(const juce::Identifier& tag, const char* text, size_t length)
    {
        open(tag);
        mOut.append(text, length);
        close(tag);
    }

    std::string& mOut;
};

template <typename Sink>
void writeBiquad(Sink& s, const juce::Identifier& tag, const ParameterBiquad& b)
{
    s.open(tag);
    s.integer(tags().mType, b.mType);
    s.integer(tags().mThru, b.mThru ? 1 : 0);
    s.real(tags().mFreq, b.mFreq);
    s.real(tags().mQual, b.mQual);
    s.real(tags().mGain, b.mGain);
    s.real(tags().mLevel, b.mLevel);
    s.close(tag);
}

template <typename Sink> void writePartial(Sink& s, const ParameterPartial& p)
{
    s.integer(tags().mBiquadConnect, p.mBiquadConnect);

    s.open(tags().mOsc);
    s.integer(tags().mType, p.mOsc->mType);
    s.integer(tags().mBaseNoteNum, p.mOsc->mBaseNoteNum);
    s.real(tags().mDuty, p.mOsc->mDuty);
    s.real(tags().mDetune, p.mOsc->mDetune);
    s.real(tags().mAmpEnvDepth, p.mOsc->mAmpEnvDepth);
    s.integer(tags().mWaveShapeThru, p.mOsc->mWaveShapeThru ? 1 : 0);
    s.points(tags().mPitchEnv, p.mOsc->mPitchEnv->mPoints);
    s.points(tags().mAmpEnv, p.mOsc->mAmpEnv->mPoints);
    s.points(tags().mWaveShape, p.mOsc->mWaveShape->mPoints);
    s.close(tags().mOsc);

    writeBiquad(s, tags().Biquad1, *p.mBiquad1);
    writeBiquad(s, tags().Biquad2, *p.mBiquad2);

    s.open(tags().mVcf);
    s.integer(tags().mThru, p.mVcf->mThru ? 1 : 0);
    s.real(tags().mCutoff, p.mVcf->mCutoff);
    s.real(tags().mReso, p.mVcf->mReso);
    s.real(tags().mEnvDepth, p.mVcf->mEnvDepth);
    s.real(tags().mVeloEnvDepth, p.mVcf->mVeloEnvDepth);
    s.points(tags().mVcfEnv, p.mVcf->mVcfEnv->mPoints);
    s.close(tags().mVcf);

    s.open(tags().mVca);
    s.points(tags().mVcaEnv, p.mVca->mVcaEnv->mPoints);
    s.close(tags().mVca);

    s.open(tags().mAmpMod);
    s.integer(tags().mDest, p.mAmpMod->mDest);
    s.real(tags().mOffset, p.mAmpMod->mOffset);
    s.close(tags().mAmpMod);

    s.open(tags().mMetallic);
    s.integer(tags().m_bThru, p.mMetallic->m_bThru ? 1 : 0);
    s.real(tags().m_freqencyH, p.mMetallic->m_freqencyH);
    s.real(tags().m_freqencyL, p.mMetallic->m_freqencyL);
    s.integer(tags().m_num, p.mMetallic->m_num);
    s.real(tags().m_duty, p.mMetallic->m_duty);
    s.integer(tags().m_bKorvoSet, p.mMetallic->m_bKorvoSet ? 1 : 0);
    s.close(tags().mMetallic);

    s.integer(tags().mPan, p.mPan);
    s.real(tags().mLevel, p.mLevel);
}

template <typename Sink> void writeInst(Sink& s, const ParameterInst& inst)
{
    s.text(tags().mName, inst.mName);
    s.integer(tags().mNoteNum, inst.mNoteNum);
    s.real(tags().mLevel, inst.mLevel);
    s.integer(tags().mPan, inst.mPan);
    s.integer(tags().mNoteOffDisable, inst.mNoteOffDisable ? 1 : 0);
    for (int k = 0; k < ParameterInst::numPartials; ++k) {
        s.integer(tags().mMute[k], inst.mMute[k] ? 1 : 0);
        s.integer(tags().mSolo[k], inst.mSolo[k] != 0 ? 1 : 0);
    }
    for (int k = 0; k < ParameterInst::numPartials; ++k) {
        s.open(tags().mPartial[k]);
        writePartial(s, *inst.mPartial[k]);
        s.close(tags().mPartial[k]);
    }
}

// The root's children (the caller writes the root and its version attribute).
template <typename Sink> void writeDocument(Sink& s, const KorvoParameter& param)
{
    for (int n = 0; n < KorvoParameter::numInsts; ++n) {
        s.open(tags().mInst[n]);
        writeInst(s, *param.mInst[n]);
        s.close(tags().mInst[n]);
    }
    s.real(tags().mLevel, param.mLevel);
}

// ---- reading -------------------------------------------------------------------------

// Tag equals name ignoring case, exactly as String::equalsIgnoreCase decides, without its
// per-character case mapping in the common cases: bytes equal, or two ASCII characters
// that differ other than in case. Everything else (a case difference, whose mapping
// depends on the locale, or a non-ASCII character, some of which fold onto ASCII letters)
// goes to the framework.
bool tagEquals(const juce::String& tag, juce::StringRef name)
{
    const auto lower = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    };
    const char* a = tag.toRawUTF8();
    const char* b = name.text.getAddress();
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        if (ca == cb) {
            if (ca == 0)
                return true;
            continue;
        }
        if ((ca | cb) < 0x80 && lower(ca) != lower(cb))
            return false;
        return tag.equalsIgnoreCase(name);
    }
}

// The first child whose tag equals name ignoring case. (XmlElement::getChildByName would
// do, but it asserts on a case mismatch, which documents are allowed to have.)
const juce::XmlElement* findChild(const juce::XmlElement* parent, juce::StringRef name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child = parent->getFirstChildElement(); child != nullptr;
         child = child->getNextElement())
        if (!child->isTextElement() && tagEquals(child->getTagName(), name))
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

// A level or pan that a sounding voice applies as it stands: kept inside lo..hi, so that a
// damaged or foreign document can neither clip a pad nor push the pan law past a channel
// (which inverts the other). A value that is not a number counts as lo; values inside the
// range read as readFloatField reads them.
template <typename Field>
void readLimitedFloatField(const juce::XmlElement* parent, juce::StringRef name, Field& field,
                           float lo, float hi)
{
    if (auto* e = findChild(parent, name)) {
        const double d = ParameterDocument::readDouble(e->getAllSubText());
        field = d >= double(lo) ? (d <= double(hi) ? positiveZero(float(d)) : hi) : lo;
    }
}

template <typename Field>
void readLimitedIntField(const juce::XmlElement* parent, juce::StringRef name, Field& field, int lo,
                         int hi)
{
    if (auto* e = findChild(parent, name))
        field = std::clamp(ParameterDocument::readInt(e->getAllSubText()), lo, hi);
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
    const double d = ParameterDocument::readDouble(pt.getStringAttribute(name));
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return false;
    out = positiveZero(float(d));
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
        // A list read in file order is already sorted: a point after the last one goes to
        // the end, where add's sorted insertion would put it (equal times take add's path).
        if (env.mPoints.size() >= 2 && env.mPoints.getReference(env.mPoints.size() - 1).x < v.x) {
            env.mPoints.add(v);
            env.mNotify->post(env.mChangeCode);
        } else {
            env.add(v);
        }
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
    for (auto* pt : e->getChildIterator()) {
        ParamWaveShape::value_t v;
        if (pt->isTextElement() || !readCoordinate(*pt, "x", v.x) || !readCoordinate(*pt, "y", v.y))
            continue;
        insertAfterSameX(shape.mPoints, v, 0);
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

    readLimitedIntField(e, "mPan", p.mPan, ParameterPartial::minPan, ParameterPartial::maxPan);
    readLimitedFloatField(e, "mLevel", p.mLevel, ParameterPartial::minLevel,
                          ParameterPartial::maxLevel);
    notify->post(ParamterNotify::chg_partial);
}

void readInst(const juce::XmlElement* e, ParameterInst& inst)
{
    if (auto* name = findChild(e, "mName"))
        inst.mName = name->getAllSubText();
    readIntField(e, "mNoteNum", inst.mNoteNum);
    readLimitedFloatField(e, "mLevel", inst.mLevel, ParameterInst::minLevel,
                          ParameterInst::maxLevel);
    readLimitedIntField(e, "mPan", inst.mPan, ParameterInst::minPan, ParameterInst::maxPan);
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

// The framework's own text of a rare number, copied into a kNumberChars buffer.
size_t copyText(const juce::String& text, char* out)
{
    const size_t n = std::min(text.getNumBytesAsUTF8(), size_t(ParameterDocument::kNumberChars));
    std::memcpy(out, text.toRawUTF8(), n);
    return n;
}

bool startsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return at + n <= length && std::memcmp(text + at, prefix, n) == 0;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The index after "<!DOCTYPE name>" at `at` (white space allowed around the name), or 0
// when the declaration holds anything more: an external id, an internal subset.
size_t bareDoctypeEnd(const char* text, size_t length, size_t at)
{
    if (!startsWith(text, length, at, "<!DOCTYPE"))
        return 0;
    size_t i = at + 9;
    if (i >= length || !isXmlSpace(text[i]))
        return 0;
    while (i < length && isXmlSpace(text[i]))
        ++i;
    const size_t nameStart = i;
    while (i < length && !isXmlSpace(text[i]) && text[i] != '>' && text[i] != '[' &&
           text[i] != '"' && text[i] != '\'' && text[i] != '<')
        ++i;
    if (i == nameStart)
        return 0;
    while (i < length && isXmlSpace(text[i]))
        ++i;
    return i < length && text[i] == '>' ? i + 1 : 0;
}

} // namespace

// ---- ParameterDocument ---------------------------------------------------------------

void ParameterDocument::getStateInformation(const KorvoParameter& param, juce::XmlElement& root)
{
    const ModelReadLock lock(param.mLock);
    root.setAttribute(versionAttribute, version);
    TreeSink sink(root);
    writeDocument(sink, param);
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
    // What toBinary makes of the tree getStateInformation builds, written directly.
    std::string text;
    text.reserve(400 * 1024);
    text.append(8, '\0'); // magic and length, filled in below
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <";
    text += rootTag;
    text += ' ';
    text += versionAttribute;
    text += "=\"";
    text += version;
    text += "\">";
    {
        const ModelReadLock lock(param.mLock);
        TextSink sink(text);
        writeDocument(sink, param);
    }
    text += "</";
    text += rootTag;
    text += '>';
    text += '\0';
    const auto magic = juce::ByteOrder::swapIfBigEndian(magicXmlNumber);
    const auto length = juce::ByteOrder::swapIfBigEndian(juce::uint32(text.size() - 9));
    std::memcpy(text.data(), &magic, 4);
    std::memcpy(text.data() + 4, &length, 4);
    dest.replaceAll(text.data(), text.size());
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
    // Our writer only writes UTF-8; the framework's parser runs past the end of text that
    // is not (a lead byte swallows the bytes after it, the terminator among them).
    if (!juce::CharPointer_UTF8::isValidString(text, int(length)))
        return Decode::notDocument;
    result = juce::parseXML(juce::String::fromUTF8(text, int(length)));
    return result != nullptr ? Decode::ok : Decode::notDocument;
}

bool ParameterDocument::isAcceptableText(const char* text, size_t length, bool allowBareDoctype)
{
    if (length > kMaxTextBytes)
        return false;
    // Processing instructions: the XML declaration before the first element. One anywhere
    // after the first element's start sends the framework's parser into a scan that grows
    // much faster than the text; neither our writer nor an instrument file writes one. The
    // whole text is searched, whatever quotes or stray tags the scan below would meet.
    for (size_t k = 0; k + 1 < length; ++k) {
        const char c = text[k + 1];
        if (text[k] == '<' &&
            (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':')) {
            if (findFrom(text, length, k, "<?") < length)
                return false;
            break;
        }
    }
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
            // Declarations: our documents have none; other writers' a bare DOCTYPE at most.
            const bool beforeFirstElement = children.size() == 1 && children[0] == 0;
            const size_t end = bareDoctypeEnd(text, length, i);
            if (!allowBareDoctype || !beforeFirstElement || end == 0)
                return false;
            allowBareDoctype = false; // once
            i = end;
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

size_t ParameterDocument::formatCoordinate(float v, char* out)
{
    // XmlElement::setAttribute with a double, without its String and stream per number.
    const double d = double(v);
    const double magnitude = std::fabs(d);
    char* end = out + kNumberChars;
    if (d == 0.0 && !std::signbit(d)) {
        std::memcpy(out, "0.0", 3); // every list's start time
        return 3;
    }
    if (std::isnan(d)) {
        // The framework's text for NaN, without its int conversion of NaN (undefined).
        const char* text = std::signbit(d) ? "-nan" : "nan";
        const size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return n;
    }
    if (!(magnitude > 1.0e-5 && magnitude < 1.0e6))
        return copyText(juce::var(d).toString(), out); // tiny, huge, infinite: rare
    if (d == double(int(d))) {
        // Whole numbers (times, the kit's values) keep one decimal.
        char* p = std::to_chars(out, end, int(d)).ptr;
        *p++ = '.';
        *p++ = '0';
        return size_t(p - out);
    }
    // The framework's fixed decimals for this magnitude, then its trailing-zero trim (at
    // least one digit stays after the point).
    const int decimals = magnitude < 1.0 ? (magnitude >= 1.0e-1   ? 16
                                            : magnitude >= 1.0e-2 ? 17
                                            : magnitude >= 1.0e-3 ? 18
                                            : magnitude >= 1.0e-4 ? 19
                                                                  : 20)
                                         : (magnitude < 1.0e1   ? 15
                                            : magnitude < 1.0e2 ? 14
                                            : magnitude < 1.0e3 ? 13
                                            : magnitude < 1.0e4 ? 12
                                            : magnitude < 1.0e5 ? 11
                                                                : 10);
    const auto r = std::to_chars(out, end, d, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return copyText(juce::var(d).toString(), out);
    char* p = r.ptr;
    while (p[-1] == '0')
        --p;
    if (p[-1] == '.')
        *p++ = '0';
    return size_t(p - out);
}

size_t ParameterDocument::formatFloat(float v, char* out)
{
    // juce::String(float): the stream's general form with six significant digits, i.e.
    // printf's %.6g in the classic locale, which to_chars gives without the stream.
    if (!std::isfinite(v))
        return copyText(juce::String(v), out);
    const auto r = std::to_chars(out, out + kNumberChars, double(v), std::chars_format::general, 6);
    if (r.ec != std::errc())
        return copyText(juce::String(v), out);
    return size_t(r.ptr - out);
}

juce::String ParameterDocument::coordinateText(float v)
{
    char buf[kNumberChars];
    return juce::String(buf, formatCoordinate(v, buf));
}

juce::String ParameterDocument::floatText(float v)
{
    char buf[kNumberChars];
    return juce::String(buf, formatFloat(v, buf));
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

double ParameterDocument::readDouble(const juce::String& text)
{
    // The framework sums an exponent's digits in an int, which overflows on a long exponent
    // ("1e3999999999"). Past six significant digits every exponent means infinity or zero
    // alike, so such an exponent is read as 999999; other text goes through unchanged.
    constexpr size_t kMaxExponentDigits = 6;
    const char* s = text.toRawUTF8();
    std::string clamped;
    bool changed = false;
    for (size_t i = 0; s[i] != 0;) {
        const bool exponent = (s[i] == 'e' || s[i] == 'E');
        clamped += s[i++];
        if (!exponent)
            continue;
        if (s[i] == '+' || s[i] == '-')
            clamped += s[i++];
        while (s[i] == '0')
            clamped += s[i++];
        const size_t start = i;
        while (s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i - start > kMaxExponentDigits) {
            clamped.append(kMaxExponentDigits, '9');
            changed = true;
        } else {
            clamped.append(s + start, i - start);
        }
    }
    return changed ? juce::String::fromUTF8(clamped.c_str()).getDoubleValue()
                   : text.getDoubleValue();
}

float ParameterDocument::readFloat(const juce::String& text)
{
    const double d = readDouble(text);
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return 0.0f;
    return positiveZero(float(d));
}

} // namespace korvo::plg
