// How the instrument records go into and come out of the instrument file (a Boost XML
// archive): element names and order, class versions, tracking, and the repairs the records
// make on themselves while they are read or written.
//
// Writing goes through Boost's own pointer and shared-pointer serializers, so the file
// carries exactly their bookkeeping. Reading never lets Boost create objects through a
// pointer: every collection item is read by value into a record made here, so a damaged
// or hostile object id can never alias one object as another (the ids are still parsed,
// and a repeated id only makes Boost skip that element's data).
#pragma once

#include "engine/debug/DebugOutput.h"
#include "engine/file/TextConversion.h"
#include "engine/model/ControlPoint.h"
#include "engine/model/ControlPointList.h"
#include "engine/model/NoiseGeneratorParam.h"
#include "engine/model/ParameterDrum.h"
#include "engine/model/PartialParam.h"
#include "engine/model/VoiceParam.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace korvo::file {

// Element names of the reader live in zero-padded buffers of this size plus one, and
// archives with a longer tag name are refused: Boost 1.74 compares an end tag with the
// expected name by reading as many bytes of that name as the tag has, past its end when
// the tag is longer.
inline constexpr std::size_t kMaxElementName = 64;

struct PaddedName
{
    explicit PaddedName(const char* name) : text{}
    {
        for (std::size_t i = 0; i < kMaxElementName && name[i] != '\0'; ++i)
            text[i] = name[i];
    }
    char text[kMaxElementName + 1];
};

// A name-value pair whose name is padded as above (one buffer per call site).
#define KORVO_NVP(literal, value)                                                                  \
    ::boost::serialization::make_nvp(                                                              \
        []() -> const char* {                                                                      \
            static const ::korvo::file::PaddedName padded(literal);                                \
            return padded.text;                                                                    \
        }(),                                                                                       \
        value)

// Largest collections a reader accepts (a file Korvo writes has 1 voice and a handful of
// points per list). Larger counts are refused before anything is allocated.
inline constexpr std::size_t kMaxVoices = 64;
inline constexpr std::size_t kMaxPointsPerList = 100000;
inline constexpr std::size_t kMaxMetallicEntries = 1024;

// A class version newer than this program's cannot be read. Boost 1.74 does not check it,
// so every record checks its own, before its own error handling, so that the enclosing
// record handles the failure.
template <class Archive>
void checkClassVersion(unsigned int fileVersion, unsigned int programVersion)
{
    if (Archive::is_loading::value && fileVersion > programVersion)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_class_version));
}

// Errors that a record caught and swallowed on this thread; the writer compares the count
// before and after, since a record's own catch hides a failed write from it.
inline thread_local unsigned long tRecordErrors = 0;

inline void recordError(const wchar_t* line)
{
    ++tRecordErrors;
    OutputDebugString(line);
}

// Read side of a collection element ("count", "item_version", then the items), appended
// to *items.
template <class Elem> struct CollectionIn
{
    std::vector<Elem>* items;
    std::size_t limit;
};

// Read side of one shared-pointer item: its "px" child read by value into a new record.
template <class T> struct SharedItemIn
{
    std::shared_ptr<T> px;
};

template <class Archive> void loadItem(Archive& ar, std::vector<VoiceParam*>& voices)
{
    // In the vector before its elements are read, so a voice read in part still counts.
    voices.push_back(nullptr);
    voices.back() = new VoiceParam();
    ar >> KORVO_NVP("item", *voices.back());
}

template <class Archive, class T> void loadItem(Archive& ar, std::vector<std::shared_ptr<T>>& items)
{
    SharedItemIn<T> item;
    ar >> KORVO_NVP("item", item);
    items.push_back(std::move(item.px));
}

template <class Archive, class Elem>
void serialize(Archive& ar, CollectionIn<Elem>& c, const unsigned int)
{
    static_assert(Archive::is_loading::value, "read side only");
    boost::serialization::collection_size_type count;
    ar >> KORVO_NVP("count", count);
    boost::serialization::item_version_type itemVersion(0);
    if (ar.get_library_version() > boost::archive::library_version_type(3))
        ar >> KORVO_NVP("item_version", itemVersion);
    if (static_cast<std::size_t>(count) > c.limit)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::array_size_too_short));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        loadItem(ar, *c.items);
}

template <class Archive, class T>
void serialize(Archive& ar, SharedItemIn<T>& item, const unsigned int)
{
    static_assert(Archive::is_loading::value, "read side only");
    auto px = std::make_shared<T>();
    ar >> KORVO_NVP("px", *px);
    item.px = std::move(px); // a point that failed half-way is not kept
}

} // namespace korvo::file

BOOST_CLASS_VERSION(ParameterDrum, 1)
BOOST_CLASS_VERSION(VoiceParam, 1)
BOOST_CLASS_VERSION(PartialParam, 1)
BOOST_CLASS_VERSION(VCFParam, 1)
BOOST_CLASS_VERSION(ControlPoint, 1)
BOOST_CLASS_VERSION(NoiseGeneratorParam, 1)
BOOST_CLASS_VERSION(MetallicParam, 0)
BOOST_CLASS_VERSION(EnvParam, 0)
BOOST_CLASS_VERSION(ControlPointList, 0)
BOOST_CLASS_VERSION(WaveShapingParam, 0)
BOOST_CLASS_VERSION(BiquadParam, 0)
BOOST_CLASS_VERSION(VCAParam, 0)
BOOST_CLASS_VERSION(tagPOINT, 0)

// Tracking stays Boost's default (track_selectively): the voice vector, VoiceParam,
// ControlPoint, MetallicParam and NoiseGeneratorParam are tracked wherever they appear
// because a pointer serializer exists for each. For MetallicParam that serializer exists
// only through the legacy noise record, which the writer therefore instantiates too (see
// the version-0 branch of ParameterDrum below); without it every later object_id shifts.
BOOST_CLASS_TRACKING(ParameterDrum, boost::serialization::track_selectively)
BOOST_CLASS_TRACKING(MetallicParam, boost::serialization::track_selectively)

BOOST_SERIALIZATION_SPLIT_FREE(ControlPoint)
BOOST_SERIALIZATION_SPLIT_FREE(ControlPointList)
BOOST_SERIALIZATION_SPLIT_FREE(VoiceParam)
BOOST_SERIALIZATION_SPLIT_FREE(NoiseGeneratorParam)
BOOST_SERIALIZATION_SPLIT_FREE(ParameterDrum)

namespace boost::serialization {

template <class Archive> void serialize(Archive& ar, tagPOINT& p, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    ar& KORVO_NVP("X", p.X);
    ar& KORVO_NVP("Y", p.Y);
}

template <class Archive> void serialize(Archive& ar, MetallicParam& m, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    try {
        ar& KORVO_NVP("m_bThru", m.m_bThru);
        ar& KORVO_NVP("m_freqencyH", m.m_freqencyH);
        ar& KORVO_NVP("m_freqencyL", m.m_freqencyL);
        ar& KORVO_NVP("m_num", m.m_num);
        ar& KORVO_NVP("m_duty", m.m_duty);
        ar& KORVO_NVP("m_bKorvoSet", m.m_bKorvoSet);
        m.m_bKorvoSet = false; // the fixed set is never kept from a file nor in one
    } catch (const std::exception&) {
        korvo::file::recordError(L"MetallicParam Error!!\n");
    }
}

template <class Archive> void save(Archive& ar, const ControlPoint& p, const unsigned int)
{
    // The class-wide marker values, repeated in every point.
    ar << KORVO_NVP("sizeX", ControlPoint::sizeX);
    ar << KORVO_NVP("sizeY", ControlPoint::sizeY);
    ar << KORVO_NVP("ofsX", ControlPoint::ofsX);
    ar << KORVO_NVP("ofsY", ControlPoint::ofsY);
    ar << KORVO_NVP("bFixedX", p.bFixedX);
    ar << KORVO_NVP("bFixedY", p.bFixedY);
    ar << KORVO_NVP("m_sample", p.m_sample);
    ar << KORVO_NVP("m_relSample", p.m_relSample);
    ar << KORVO_NVP("m_x", p.m_x);
    ar << KORVO_NVP("m_y", p.m_y);
    ar << KORVO_NVP("bmpWidth", p.bmpWidth);
    ar << KORVO_NVP("bpPoint", p.bpPoint);
    ar << KORVO_NVP("Sustain", p.Sustain);
    ar << KORVO_NVP("AttackArea", p.AttackArea);
    ar << KORVO_NVP("Release", p.Release);
    ar << KORVO_NVP("Type", p.Type);
}

template <class Archive> void load(Archive& ar, ControlPoint& p, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 1);
    // The marker size read is replaced by 7 below anyway; it is read into locals so that a
    // point that fails half-way cannot leave a foreign size in the class-wide value.
    int sizeX = 0, sizeY = 0;
    ar >> KORVO_NVP("sizeX", sizeX);
    ar >> KORVO_NVP("sizeY", sizeY);
    ar >> KORVO_NVP("ofsX", ControlPoint::ofsX);
    ar >> KORVO_NVP("ofsY", ControlPoint::ofsY);
    ar >> KORVO_NVP("bFixedX", p.bFixedX);
    ar >> KORVO_NVP("bFixedY", p.bFixedY);
    ar >> KORVO_NVP("m_sample", p.m_sample);
    ar >> KORVO_NVP("m_relSample", p.m_relSample);
    ar >> KORVO_NVP("m_x", p.m_x);
    ar >> KORVO_NVP("m_y", p.m_y);
    ar >> KORVO_NVP("bmpWidth", p.bmpWidth);
    ar >> KORVO_NVP("bpPoint", p.bpPoint);
    ar >> KORVO_NVP("Sustain", p.Sustain);
    ar >> KORVO_NVP("AttackArea", p.AttackArea);
    ar >> KORVO_NVP("Release", p.Release);
    ControlPoint::sizeX = 7;
    ControlPoint::sizeY = 7;
    if (version >= 1)
        ar >> KORVO_NVP("Type", p.Type);
    else
        p.Type = 4;
}

template <class Archive> void save(Archive& ar, const ControlPointList& l, const unsigned int)
{
    ar << KORVO_NVP("m_color", l.m_color);
    ar << KORVO_NVP("m_activeAlpha", l.m_activeAlpha);
    ar << KORVO_NVP("m_inactiveAlpha", l.m_inactiveAlpha);
    ar << KORVO_NVP("m_bActive", l.m_bActive);
    ar << KORVO_NVP("m_partial", l.m_partial);
    ar << KORVO_NVP("m_envID", l.m_envID);
    ar << KORVO_NVP("list", l.list);
}

template <class Archive> void load(Archive& ar, ControlPointList& l, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    ar >> KORVO_NVP("m_color", l.m_color);
    ar >> KORVO_NVP("m_activeAlpha", l.m_activeAlpha);
    ar >> KORVO_NVP("m_inactiveAlpha", l.m_inactiveAlpha);
    ar >> KORVO_NVP("m_bActive", l.m_bActive);
    ar >> KORVO_NVP("m_partial", l.m_partial);
    ar >> KORVO_NVP("m_envID", l.m_envID);
    l.list.clear();
    korvo::file::CollectionIn<ControlPointList::PointPtr> points{&l.list,
                                                                 korvo::file::kMaxPointsPerList};
    ar >> KORVO_NVP("list", points);
}

template <class Archive> void serialize(Archive& ar, EnvParam& e, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    try {
        ar& KORVO_NVP("m_controlPoints", e.m_controlPoints);
        ar& KORVO_NVP("m_envDepth", e.m_envDepth);
    } catch (const std::exception&) {
        korvo::file::recordError(L"EnvParam Error!!\n");
    }
}

template <class Archive>
void serialize(Archive& ar, WaveShapingParam& w, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    try {
        ar& KORVO_NVP("m_controlPoints", w.m_controlPoints);
        ar& KORVO_NVP("m_level", w.m_level);
        ar& KORVO_NVP("m_bThru", w.m_bThru);
    } catch (const std::exception&) {
        korvo::file::recordError(L"WaveShapingParam Error!!\n");
    }
    // A curve needs two points: fall back to the identity curve.
    if (w.m_controlPoints.Count() <= 1) {
        w.m_controlPoints.RemoveAll();
        w.m_controlPoints.AddPoint(-1.0, -1.0, false, false);
        w.m_controlPoints.AddPoint(1.0, 1.0, false, false);
    }
}

template <class Archive> void serialize(Archive& ar, BiquadParam& b, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    try {
        ar& KORVO_NVP("m_type", b.m_type);
        ar& KORVO_NVP("m_fs", b.m_fs);
        ar& KORVO_NVP("m_freq", b.m_freq);
        ar& KORVO_NVP("m_gain", b.m_gain);
        ar& KORVO_NVP("m_q", b.m_q);
        ar& KORVO_NVP("m_bThru", b.m_bThru);
    } catch (const std::exception&) {
        korvo::file::recordError(L"BiquadParam Error!!\n");
    }
}

template <class Archive> void serialize(Archive& ar, VCFParam& v, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 1);
    try {
        ar& KORVO_NVP("m_fc", v.m_fc);
        ar& KORVO_NVP("m_fs", v.m_fs);
        ar& KORVO_NVP("m_resonance", v.m_resonance);
        ar& KORVO_NVP("m_bThru", v.m_bThru);
        ar& KORVO_NVP("m_offsetFreq", v.m_offsetFreq);
        ar& KORVO_NVP("m_VCFFcEnv", v.m_VCFFcEnv);
        if (version >= 1)
            ar& KORVO_NVP("m_velocityDepth", v.m_velocityDepth);
        else
            v.m_velocityDepth = 1.0;
        if (v.m_offsetFreq < 10.0)
            v.m_offsetFreq = 10.0;
    } catch (const std::exception&) {
        korvo::file::recordError(L"VCFParam Error!!\n");
    }
}

template <class Archive> void serialize(Archive& ar, VCAParam& v, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 0);
    try {
        ar& KORVO_NVP("m_envParam", v.m_envParam);
    } catch (const std::exception&) {
        korvo::file::recordError(L"VCAParam Error!!\n");
    }
}

template <class Archive> void serialize(Archive& ar, PartialParam& p, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 1);
    try {
        ar& KORVO_NVP("gNoteNo", p.gNoteNo);
        ar& KORVO_NVP("m_detune", p.m_detune);
        ar& KORVO_NVP("m_type", p.m_type);
        ar& KORVO_NVP("m_metallicNo", p.m_metallicNo);
        ar& KORVO_NVP("m_duty", p.m_duty);
        ar& KORVO_NVP("m_InitPhase", p.m_InitPhase);
        if (version >= 1)
            ar& KORVO_NVP("m_metallic", p.m_metallic);
        ar& KORVO_NVP("m_pitchEnv", p.m_pitchEnv);
        ar& KORVO_NVP("m_oscVcaParam", p.m_oscVcaParam);
        ar& KORVO_NVP("m_waveShaping", p.m_waveShaping);
        ar& KORVO_NVP("m_filterConnection", p.m_filterConnection);
        ar& KORVO_NVP("m_biquadLevel1", p.m_biquadLevel1);
        ar& KORVO_NVP("m_biquadLevel2", p.m_biquadLevel2);
        ar& KORVO_NVP("m_biquad1", p.m_biquad1);
        ar& KORVO_NVP("m_biquad2", p.m_biquad2);
        ar& KORVO_NVP("m_vcfParam", p.m_vcfParam);
        ar& KORVO_NVP("m_vcaParam", p.m_vcaParam);
        ar& KORVO_NVP("m_partialLevel", p.m_partialLevel);
        ar& KORVO_NVP("m_amdModDCOffset", p.m_amdModDCOffset);
        ar& KORVO_NVP("m_ampModSource", p.m_ampModSource);
    } catch (const std::exception&) {
        korvo::file::recordError(L"Partial Parameter Error!!\n");
    }
}

namespace korvo_file_detail {
inline const korvo::file::PaddedName kPartialNames[VoiceParam::NumOfPartial] = {
    korvo::file::PaddedName("m_partialParam1"), korvo::file::PaddedName("m_partialParam2"),
    korvo::file::PaddedName("m_partialParam3"), korvo::file::PaddedName("m_partialParam4"),
    korvo::file::PaddedName("m_partialParam5"), korvo::file::PaddedName("m_partialParam6"),
    korvo::file::PaddedName("m_partialParam7"), korvo::file::PaddedName("m_partialParam8")};
}

template <class Archive> void save(Archive& ar, const VoiceParam& v, const unsigned int)
{
    // UTF-8 whatever the process locale.
    const std::string name = korvo::file::toUtf8(v.m_name);
    ar << KORVO_NVP("m_name", name);
    ar << KORVO_NVP("m_bON", v.m_bON);
    ar << KORVO_NVP("m_voiceNo", v.m_voiceNo);
    for (int k = 0; k < VoiceParam::NumOfPartial; ++k)
        ar << make_nvp(korvo_file_detail::kPartialNames[k].text, v.m_partialParam[k]);
    ar << KORVO_NVP("m_voiceLevel", v.m_voiceLevel);
    ar << KORVO_NVP("m_noteOffAction", v.m_noteOffAction);
    ar << KORVO_NVP("m_voicePan", v.m_voicePan);
}

template <class Archive> void load(Archive& ar, VoiceParam& v, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 1);
    std::string name;
    ar >> KORVO_NVP("m_name", name);
    v.m_name = cnvNSStringToWstring(name);
    ar >> KORVO_NVP("m_bON", v.m_bON);
    ar >> KORVO_NVP("m_voiceNo", v.m_voiceNo);
    for (int k = 0; k < VoiceParam::NumOfPartial; ++k)
        ar >> make_nvp(korvo_file_detail::kPartialNames[k].text, v.m_partialParam[k]);
    ar >> KORVO_NVP("m_voiceLevel", v.m_voiceLevel);
    ar >> KORVO_NVP("m_noteOffAction", v.m_noteOffAction);
    if (version >= 1)
        ar >> KORVO_NVP("m_voicePan", v.m_voicePan);
    else
        v.m_voicePan = 0.5;
}

template <class Archive> void save(Archive& ar, const NoiseGeneratorParam& n, const unsigned int)
{
    ar << KORVO_NVP("Metallic", n.Metallic);
}

template <class Archive> void load(Archive& ar, NoiseGeneratorParam& n, const unsigned int version)
{
    korvo::file::checkClassVersion<Archive>(version, 1);
    n.Metallic.clear();
    korvo::file::CollectionIn<std::shared_ptr<MetallicParam>> metallic{
        &n.Metallic, korvo::file::kMaxMetallicEntries};
    ar >> KORVO_NVP("Metallic", metallic);
}

template <class Archive> void save(Archive& ar, const ParameterDrum& d, const unsigned int version)
{
    OutputDebugString(L"-- ParameterDrum --\n");
    const std::string type = korvo::file::toUtf8(d.type);
    ar << KORVO_NVP("type", type);
    ar << KORVO_NVP("ManualOffsetNote", d.ManualOffsetNote);
    ar << KORVO_NVP("VoiceParam", d.VoiceParam);
    // Never taken when writing (the version is the current one), but it instantiates the
    // pointer serializers of the legacy noise record, which makes MetallicParam tracked.
    if (version == 0)
        ar << KORVO_NVP("NoiseGeneratorParam", d.NoiseGeneratorParam);
}

// Reads into the vector d.VoiceParam points at (the caller's, which then owns the voices)
// and never touches d.NoiseGeneratorParam: the legacy noise record is read and dropped.
template <class Archive> void load(Archive& ar, ParameterDrum& d, const unsigned int version)
{
    OutputDebugString(L"-- ParameterDrum --\n");
    korvo::file::checkClassVersion<Archive>(version, 1);
    std::string type;
    ar >> KORVO_NVP("type", type);
    d.type = cnvNSStringToWstring(type);
    ar >> KORVO_NVP("ManualOffsetNote", d.ManualOffsetNote);
    korvo::file::CollectionIn<::VoiceParam*> voices{d.VoiceParam, korvo::file::kMaxVoices};
    ar >> KORVO_NVP("VoiceParam", voices);
    if (version == 0) {
        ::NoiseGeneratorParam dropped;
        ar >> KORVO_NVP("NoiseGeneratorParam", dropped);
    }
}

} // namespace boost::serialization
