/*
 * Turns the hardware's device ids into one device record per direction, picks the output and input
 * records by stored name or else the system defaults, and runs the output cycle. Setters take
 * effect only while mState is 0 (stopped), and most of them also write the settings store. On
 * start, only the chosen channel pair is opened. audioDeviceAboutToStart sizes the rate bridge and
 * the scratch blocks. Each device cycle then pulls engine blocks through the bridge, scales them
 * by the output level and clamps them into the pair's channels.
 */
#include "platform/audio/CAudioUtil.h"

#include "platform/api/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Null until assigned; nothing in this file assigns it.
CAudioUtil* gAudioUtil = nullptr;

namespace {
// The silent input blocks handed to the render delegate; as long as the largest render.
const float mLeftIn[kMaxRenderFrames] = {};
// These are const and zero-initialized, so every render sees silence without clearing them each
// cycle.
const float mRightIn[kMaxRenderFrames] = {};

// Settings keys; getUserDefaults registers a fallback value for each one before reading.
const char* const kDevOutName = "DEV_OUT_NAME";
const char* const kDevInName = "DEV_IN_NAME";
const char* const kBufSize = "BUF_SIZE";
const char* const kOut1Ch = "OUT1_CH";
const char* const kOut2Ch = "OUT2_CH";
const char* const kInCh = "IN_CH";
const char* const kOutGain = "OUT_GAIN";

void log(const std::string& text)
{
    korvo::systemLog().write(text);
}

// One channel's piece at the output level into the device's buffer (when the pair has that
// channel). A level above 0 dB is clipped again: the device never gets more than full scale.
void toDevice(float* channel, int pos, const float* piece, int frames, float level)
{
    // A null channel means the pair's channel lies outside this buffer, so the piece is dropped.
    if (channel == nullptr)
        return;
    // Example: a sample of 0.8 at level 2.0 (about +6 dB) gives 1.6, which is clamped to 1.0.
    for (int j = 0; j < frames; ++j)
        channel[pos + j] = std::clamp(piece[j] * level, -1.0f, 1.0f);
}
} // namespace

CAudioUtil::CAudioUtil(korvo::AudioHardware& hardware, korvo::SettingsStore& defaults)
    : mHardware(hardware), mDefaults(defaults)
{
    // Order matters: names are matched against the lists just built, and the system-default
    // fallbacks run only for a direction that no stored name matched.
    makeDeviceList();
    getUserDefaults();
    if (!mDevOut)
        setDefaultOutput();
    if (!mDevIn)
        setDefaultInput();
}

CAudioUtil::~CAudioUtil()
{
    mOutList.clear();
    mInList.clear();
    mDeviceList.clear();
    // Stops a running output, so the hardware stops calling into this object as it goes away.
    destroyIOProc();
}

// ---- device lists ----

void CAudioUtil::makeDeviceList()
{
    mOutList.clear();
    mInList.clear();
    mDeviceList.clear();
    mNumDevices = getDevNum();
    // With no devices, the lists stay empty and the chosen devices keep their previous records.
    if (mNumDevices == 0)
        return;
    mDeviceList.resize(mNumDevices);
    // The hardware is asked again here; if it now reports fewer ids than counted, nothing is
    // listed.
    if (!getDevList(mNumDevices, mDeviceList.data())) {
        mDeviceList.clear();
        mNumDevices = 0;
        return;
    }
    for (const auto id : mDeviceList) {
        // A device can appear in both lists as two separate records. getDevItem returns null for a
        // direction that lacks streams, channels, a name, a uid or a buffer size.
        if (auto out = getDevItem(id, true)) {
            mOutList.push_back(out);
            // The chosen device survives a re-listing: the fresh record with the same id takes
            // over its buffer size and channels, then replaces it.
            if (mDevOut && mDevOut->deviceID == out->deviceID) {
                out->bufSize = mDevOut->bufSize;
                out->inCh = mDevOut->inCh;
                out->out1Ch = mDevOut->out1Ch;
                out->out2Ch = mDevOut->out2Ch;
                mDevOut = out;
            }
        }
        if (auto in = getDevItem(id, false)) {
            mInList.push_back(in);
            if (mDevIn && mDevIn->deviceID == in->deviceID) {
                in->bufSize = mDevIn->bufSize;
                in->inCh = mDevIn->inCh;
                in->out1Ch = mDevIn->out1Ch;
                in->out2Ch = mDevIn->out2Ch;
                mDevIn = in;
            }
        }
    }
}

void CAudioUtil::getUserDefaults()
{
    // Fallbacks for the keys read below: no device named, 128 frames, channels 0 and 1, 0 dB.
    mDefaults.registerDefaults({{kDevOutName, ""},
                                {kDevInName, ""},
                                {kBufSize, "128"},
                                {kOut1Ch, "0"},
                                {kOut2Ch, "1"},
                                {kInCh, "0"},
                                {kOutGain, "0"}});
    const std::string inName = mDefaults.getString(kDevInName);
    const std::string outName = mDefaults.getString(kDevOutName);
    const int out1 = mDefaults.getInt(kOut1Ch);
    const int out2 = mDefaults.getInt(kOut2Ch);
    const int inCh = mDefaults.getInt(kInCh);
    const int bufSize = mDefaults.getInt(kBufSize);

    // Every match is taken in turn, so the last device of a name wins.
    for (const auto& d : mInList) {
        if (d->name != inName)
            continue;
        mDevIn = d;
        d->out1Ch = out1;
        d->out2Ch = out2;
        d->inCh = inCh;
        d->bufSize = bufSize;
        setBufferSize(d->deviceID, false, d->bufSize);
    }
    for (const auto& d : mOutList) {
        if (d->name != outName)
            continue;
        mDevOut = d;
        // A stored pair this device lacks (chosen on a larger one) would leave it silent.
        const bool pair = d->hasPair(out1);
        // Example: pair 2/3 was stored from an eight-channel device, and a two-channel device with
        // the same name is now found. hasPair(2) is false, so 0/1 is used. The input loop makes no
        // such check.
        d->out1Ch = pair ? out1 : 0;
        d->out2Ch = pair ? out2 : 1;
        d->inCh = inCh;
        d->bufSize = bufSize;
        setBufferSize(d->deviceID, true, d->bufSize);
    }
    // This derives the linear level the cycle multiplies by and writes the gain back to the store.
    setOutGain(mDefaults.getFloat(kOutGain));
}

void CAudioUtil::setDefaultOutput()
{
    // The default device keeps its own buffer size, and the pair is reset to 0/1.
    korvo::AudioObjectID id = 0;
    if (!mHardware.getDefaultDevice(korvo::AudioScope::output, id)) {
        log("Get Default Output Device Err\n");
        return;
    }
    // If the default id has no record in the list, mDevOut stays null and DeviceStart later
    // refuses to run.
    for (const auto& d : mOutList) {
        if (d->deviceID != id)
            continue;
        mDevOut = d;
        d->bufSize = getBufferSize(id, true);
        d->inCh = 0;
        d->out1Ch = 0;
        d->out2Ch = 1;
        return;
    }
}

void CAudioUtil::setDefaultInput()
{
    korvo::AudioObjectID id = 0;
    if (!mHardware.getDefaultDevice(korvo::AudioScope::input, id)) {
        log("Get Default Input Device Err\n");
        return;
    }
    for (const auto& d : mInList) {
        if (d->deviceID != id)
            continue;
        mDevIn = d;
        d->bufSize = getBufferSize(id, false);
        d->inCh = 0;
        d->out1Ch = 0;
        d->out2Ch = 1;
        return;
    }
}

// ---- start and stop ----

void CAudioUtil::DeviceStart()
{
    // mState is 1 while running and 0 while stopped, so a second start is ignored.
    if (mState != 0)
        return;
    if (!mDevOut) {
        log("Audio Device Start Err: no output device\n");
        return;
    }
    // Only the chosen pair is opened; a channel the device lacks is left out.
    std::vector<int> channels;
    // Example: a one-channel device with pair 0/1 opens only channel 0, and a pair of 3/3 on a
    // four-channel device opens channel 3 once.
    for (const int ch : {mDevOut->out1Ch, mDevOut->out2Ch})
        if (ch >= 0 && ch < mDevOut->numOfCh &&
            std::find(channels.begin(), channels.end(), ch) == channels.end())
            channels.push_back(ch);

    if (AudioRenderDelegate* const del = delegate())
        del->renderingWillStart();

    // Set before the hardware starts, so the first cycle already finds the pair in the record.
    mRunningDev = mDevOut;
    outDeviceProcID = mDevOut->deviceID;
    if (!mHardware.start(outDeviceProcID, channels, mCallback)) {
        // Reported, and the state stays stopped, so nobody starts voices that never render.
        log("Audio Device Start Err: " + mDevOut->name + "\n");
        mRunningDev.reset();
        return;
    }
    mState = 1;

    const double rate = mHardware.getSampleRate(outDeviceProcID);
    // A rate of 0 is never logged, and a restart at the rate last logged stays quiet.
    if (rate > 0 && rate != mLoggedRate) {
        mLoggedRate = rate;
        char text[160];
        // This reflects the last prepare() done by audioDeviceAboutToStart.
        if (mBridge.resampling())
            std::snprintf(text, sizeof text,
                          "Audio output at %.0f Hz, resampled from the engine's %.0f Hz\n", rate,
                          kEngineSampleRate);
        else
            std::snprintf(text, sizeof text, "Audio output at %.0f Hz\n", rate);
        log(text);
    }
}

void CAudioUtil::DeviceStop()
{
    if (mState != 1)
        return;
    // The record is released only after the hardware has been told to stop.
    mHardware.stop(outDeviceProcID);
    mRunningDev.reset();
    mState = 0;
}

void CAudioUtil::destroyIOProc()
{
    // This is the same stop as DeviceStop; the destructor uses it.
    if (mState != 1)
        return;
    mHardware.stop(outDeviceProcID);
    mRunningDev.reset();
}

// ---- chosen devices ----

void CAudioUtil::setOutDev(const DevicePtr& device)
{
    // Ignored while running or for a null device. The name, buffer size and pair are stored, so
    // the next construction picks this device again by name.
    if (mState != 0 || !device)
        return;
    mDevOut = device;
    mDefaults.setString(kDevOutName, device->name);
    mDefaults.setInt(kBufSize, device->bufSize);
    mDefaults.setInt(kOut1Ch, device->out1Ch);
    mDefaults.setInt(kOut2Ch, device->out2Ch);
}

void CAudioUtil::setInDev(const DevicePtr& device)
{
    if (mState != 0 || !device)
        return;
    mDevIn = device;
    mDefaults.setString(kDevInName, device->name);
    mDefaults.setInt(kInCh, device->inCh);
}

int CAudioUtil::getOutBufSize() const
{
    return mDevOut ? mDevOut->bufSize : 0;
}

// The size goes to the hardware first; the record and the store then take it whatever the hardware
// answers. With no output device, it is still stored for the next start-up.
void CAudioUtil::setOutBufSize(int frames)
{
    if (mState != 0)
        return;
    if (mDevOut) {
        setBufferSize(mDevOut->deviceID, true, frames);
        mDevOut->bufSize = frames;
    }
    mDefaults.setInt(kBufSize, frames);
}

int CAudioUtil::getInBufSize() const
{
    return mDevIn ? mDevIn->bufSize : 0;
}

void CAudioUtil::setInBufSize(int frames)
{
    // Unlike the output size, the input size is never stored, and with no input device nothing
    // changes.
    if (mState != 0 || !mDevIn)
        return;
    setBufferSize(mDevIn->deviceID, false, frames);
    mDevIn->bufSize = frames;
}

int CAudioUtil::getOut1Ch() const
{
    return mDevOut ? mDevOut->out1Ch : 0;
}

// The channel is not checked against the channel count. DeviceStart drops a channel the device
// lacks, and the next getUserDefaults falls back to 0/1.
void CAudioUtil::setOut1Ch(int channel)
{
    if (mState != 0)
        return;
    if (mDevOut)
        mDevOut->out1Ch = channel;
    mDefaults.setInt(kOut1Ch, channel);
}

int CAudioUtil::getOut2Ch() const
{
    return mDevOut ? mDevOut->out2Ch : 0;
}

void CAudioUtil::setOut2Ch(int channel)
{
    if (mState != 0)
        return;
    if (mDevOut)
        mDevOut->out2Ch = channel;
    mDefaults.setInt(kOut2Ch, channel);
}

int CAudioUtil::getInCh() const
{
    return mDevIn ? mDevIn->inCh : 0;
}

void CAudioUtil::setInCh(int channel)
{
    if (mState != 0)
        return;
    if (mDevIn)
        mDevIn->inCh = channel;
    mDefaults.setInt(kInCh, channel);
}

void CAudioUtil::setOutGain(float dB)
{
    mOutGain = dB;
    // Decibels become a linear factor: 0 dB gives 1.0, -6 dB about 0.501, +6 dB about 1.995. The
    // value is atomic because the device thread reads it every cycle, and unlike the other setters
    // this one also works while running.
    mOutLevel.store(std::pow(10.0f, dB / 20.0f), std::memory_order_relaxed);
    mDefaults.setFloat(kOutGain, dB);
}

// ---- device queries ----

unsigned CAudioUtil::getDevNum()
{
    // Each call asks the hardware afresh, and getDevList asks again, so the two answers can
    // differ.
    std::vector<korvo::AudioObjectID> ids;
    if (!mHardware.getDevices(ids))
        return 0;
    return static_cast<unsigned>(ids.size());
}

bool CAudioUtil::getDevList(unsigned count, korvo::AudioObjectID* list)
{
    std::vector<korvo::AudioObjectID> ids;
    // Fewer ids than counted fails the whole list; extra ids are cut off at the count.
    if (!mHardware.getDevices(ids) || ids.size() < count)
        return false;
    std::copy(ids.begin(), ids.begin() + count, list);
    return true;
}

int CAudioUtil::getStreamCount(korvo::AudioObjectID id, bool out)
{
    return mHardware.getStreamCount(id, scope(out));
}

int CAudioUtil::getNumOfCh(korvo::AudioObjectID id, bool out)
{
    return mHardware.getChannelCount(id, scope(out));
}

std::optional<std::string> CAudioUtil::getUid(korvo::AudioObjectID id, bool out)
{
    std::string uid;
    if (!mHardware.getUID(id, scope(out), uid))
        return std::nullopt;
    return uid;
}

std::optional<std::string> CAudioUtil::getName(korvo::AudioObjectID id, bool out)
{
    std::string name;
    if (!mHardware.getName(id, scope(out), name))
        return std::nullopt;
    return name;
}

int CAudioUtil::getBufferSize(korvo::AudioObjectID id, bool out)
{
    return mHardware.getBufferSize(id, scope(out));
}

int CAudioUtil::setBufferSize(korvo::AudioObjectID id, bool out, int size)
{
    return mHardware.setBufferSize(id, scope(out), size);
}

CAudioUtil::DevicePtr CAudioUtil::getDevItem(korvo::AudioObjectID id, bool out)
{
    // A device that fails any of these queries is left out of this direction's list.
    if (getStreamCount(id, out) < 1)
        return nullptr;
    const int channels = getNumOfCh(id, out);
    if (channels <= 0)
        return nullptr;
    auto uid = getUid(id, out);
    auto name = getName(id, out);
    if (!uid || !name)
        return nullptr;
    const int bufSize = getBufferSize(id, out);
    if (bufSize < 1)
        return nullptr;
    auto d = std::make_shared<CAudioDevice>();
    d->name = *name;
    d->numOfCh = channels;
    d->deviceUID = *uid;
    d->deviceID = id;
    d->bufSize = bufSize;
    return d;
}

// ---- the output cycle ----

void CAudioUtil::Callback::audioDeviceAboutToStart(double sampleRate, int maxFramesPerCycle)
{
    CAudioUtil& o = m_owner;
    // A device reporting no cycle length is treated as 512 frames, and the length is kept within 1
    // to 65536.
    const int maxFrames = std::clamp(maxFramesPerCycle > 0 ? maxFramesPerCycle : 512, 1, 65536);
    const double rate = sampleRate > 0 ? sampleRate : kEngineSampleRate;
    // The engine renders blocks of the length the device asks for (in engine frames), so
    // at 44100 Hz one cycle is one render, as without the FIFO.
    const int block = std::clamp(static_cast<int>(std::ceil(maxFrames * kEngineSampleRate / rate)),
                                 1, kMaxRenderFrames);
    // Example: a 48000 Hz device with 512-frame cycles gives ceil(512 * 44100 / 48000) =
    // ceil(470.4) = 471 engine frames per render.
    o.mBridge.prepare(kEngineSampleRate, rate, block, maxFrames);
    // The scratch blocks hold one whole cycle, so a buffer is usually filled in one piece. They
    // are allocated here, not on the device thread.
    o.mLeftOut.assign(static_cast<std::size_t>(maxFrames), 0.0f);
    o.mRightOut.assign(static_cast<std::size_t>(maxFrames), 0.0f);
}

void CAudioUtil::Callback::audioDeviceCycle(const korvo::AudioOutputBuffer* buffers, int numBuffers)
{
    m_owner.IOProcAudioOut(buffers, numBuffers);
}

void CAudioUtil::IOProcAudioOut(const korvo::AudioOutputBuffer* buffers, int numBuffers)
{
    // Fetched once per cycle.
    const CAudioDevice* dev = mRunningDev.get();
    // -1 matches no channel: with no running record, no pair is routed and the loop below clears
    // every channel.
    const int out1 = dev ? dev->out1Ch : -1;
    const int out2 = dev ? dev->out2Ch : -1;
    const float level = mOutLevel.load(std::memory_order_relaxed);
    AudioRenderDelegate* const del = delegate();

    // Without a delegate the engine blocks are silence, so the bridge's FIFO still advances at the
    // same pace.
    auto render = [del](int frames, float* left, float* right) {
        if (del) {
            del->rendering(static_cast<std::uint32_t>(frames), left, right, mLeftIn, mRightIn);
        } else {
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
        }
    };

    // This is 0 until audioDeviceAboutToStart has run.
    const int scratch = static_cast<int>(mLeftOut.size());
    for (int b = 0; b < numBuffers; ++b) {
        const korvo::AudioOutputBuffer& buf = buffers[b];
        const int c = buf.numChannels;
        const int n = buf.numFrames;
        // Channels beyond the buffer are not written; every other enabled channel is
        // cleared, since the device may hand over stale samples.
        float* const left = (out1 >= 0 && out1 < c) ? buf.channels[out1] : nullptr;
        float* const right = (out2 >= 0 && out2 < c) ? buf.channels[out2] : nullptr;
        for (int ch = 0; ch < c; ++ch)
            if (buf.channels[ch] && ch != out1 && ch != out2)
                std::memset(buf.channels[ch], 0, sizeof(float) * static_cast<std::size_t>(n));
        if (scratch == 0) {
            // Not prepared: nothing to render, but the pair must not keep stale samples.
            for (float* ch : {left, right})
                if (ch)
                    std::memset(ch, 0, sizeof(float) * static_cast<std::size_t>(n));
            continue;
        }

        // Example: a 1024-frame buffer with 512-frame scratch blocks is produced in two pieces, at
        // pos 0 and at pos 512.
        for (int pos = 0; pos < n;) {
            const int piece = std::min(n - pos, scratch);
            // Depending on how full the bridge is, this may call render several times or not at
            // all.
            mBridge.produce(piece, mLeftOut.data(), mRightOut.data(), render);
            toDevice(left, pos, mLeftOut.data(), piece, level);
            toDevice(right, pos, mRightOut.data(), piece, level);
            pos += piece;
        }
    }
}
