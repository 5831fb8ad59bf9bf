// The application's audio output: lists the devices, chooses the output device by the stored
// name or the system default, applies the stored buffer size, channel pair and gain, and
// runs the output, asking the render delegate for the engine's blocks.
#pragma once

#include "platform/api/AudioHardware.h"
#include "platform/api/SettingsStore.h"
#include "platform/audio/CAudioDevice.h"
#include "platform/audio/EngineRateBridge.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The largest block a render call is asked for: the length of the engine's mix buffers.
constexpr int kMaxRenderFrames = 8192;
// The engine's fixed rate; devices at another rate are fed through a resampler.
constexpr double kEngineSampleRate = 44100.0;

// Renders one block of the engine on the device thread. The input blocks are silent.
class AudioRenderDelegate
{
public:
    virtual ~AudioRenderDelegate() = default;
    virtual void rendering(std::uint32_t frames, float* leftOut, float* rightOut,
                           const float* leftIn, const float* rightIn) = 0;
    // Called by DeviceStart before the output runs again, on the caller's thread: notes
    // started while the output was stopped must not all sound at once on the restart.
    virtual void renderingWillStart() {}
};

class CAudioUtil
{
public:
    using DevicePtr = std::shared_ptr<CAudioDevice>;

    // Builds the lists and the chosen devices from the hardware and the stored settings.
    CAudioUtil(korvo::AudioHardware& hardware, korvo::SettingsStore& defaults);
    ~CAudioUtil();
    CAudioUtil(const CAudioUtil&) = delete;
    CAudioUtil& operator=(const CAudioUtil&) = delete;

    void makeDeviceList();
    void getUserDefaults();
    void setDefaultOutput();
    void setDefaultInput();

    void DeviceStart();
    void DeviceStop();
    void destroyIOProc();
    int getState() const { return mState; }

    const std::vector<DevicePtr>& getOutList() const { return mOutList; }
    const std::vector<DevicePtr>& getInList() const { return mInList; }
    DevicePtr getOutDev() const { return mDevOut; }
    DevicePtr getInDev() const { return mDevIn; }
    void setOutDev(const DevicePtr& device);
    void setInDev(const DevicePtr& device);

    int getOutBufSize() const;
    void setOutBufSize(int frames);
    int getInBufSize() const;
    void setInBufSize(int frames);
    int getOut1Ch() const;
    void setOut1Ch(int channel);
    int getOut2Ch() const;
    void setOut2Ch(int channel);
    int getInCh() const;
    void setInCh(int channel);
    float getOutGain() const { return mOutGain; }
    void setOutGain(float dB);
    float getOutLevel() const { return mOutLevel.load(std::memory_order_relaxed); }

    AudioRenderDelegate* delegate() const { return mDelegate.load(std::memory_order_acquire); }
    void setDelegate(AudioRenderDelegate* d) { mDelegate.store(d, std::memory_order_release); }

    // Device queries (out: output scope, else input scope).
    unsigned getDevNum();
    bool getDevList(unsigned count, korvo::AudioObjectID* list);
    int getStreamCount(korvo::AudioObjectID id, bool out);
    int getNumOfCh(korvo::AudioObjectID id, bool out);
    std::optional<std::string> getUid(korvo::AudioObjectID id, bool out);
    std::optional<std::string> getName(korvo::AudioObjectID id, bool out);
    int getBufferSize(korvo::AudioObjectID id, bool out);
    int setBufferSize(korvo::AudioObjectID id, bool out, int size);
    DevicePtr getDevItem(korvo::AudioObjectID id, bool out);

    // One device cycle (the output IOProc), on the device thread.
    void IOProcAudioOut(const korvo::AudioOutputBuffer* buffers, int numBuffers);

private:
    class Callback : public korvo::AudioIOCallback
    {
    public:
        explicit Callback(CAudioUtil& owner) : m_owner(owner) {}
        void audioDeviceAboutToStart(double sampleRate, int maxFramesPerCycle) override;
        void audioDeviceCycle(const korvo::AudioOutputBuffer* buffers, int numBuffers) override;

    private:
        CAudioUtil& m_owner;
    };

    static korvo::AudioScope scope(bool out)
    {
        return out ? korvo::AudioScope::output : korvo::AudioScope::input;
    }

    korvo::AudioHardware& mHardware;
    korvo::SettingsStore& mDefaults;
    Callback mCallback{*this};

    int mState = 0;
    std::vector<korvo::AudioObjectID> mDeviceList;
    unsigned mNumDevices = 0;
    std::vector<DevicePtr> mOutList;
    std::vector<DevicePtr> mInList;
    DevicePtr mDevOut;
    DevicePtr mDevIn;
    float mOutGain = 0.0f;
    std::atomic<float> mOutLevel{1.0f};
    std::atomic<AudioRenderDelegate*> mDelegate{nullptr};

    // What the running output reads: the device record it was started with (kept alive
    // here, so a re-listing while running cannot free it), its id, and the rate bridge.
    DevicePtr mRunningDev;
    korvo::AudioObjectID outDeviceProcID = 0;
    korvo::EngineRateBridge mBridge;
    std::vector<float> mLeftOut, mRightOut;
    double mLoggedRate = 0.0;
};

// The one device layer of the application, created by main.
extern CAudioUtil* gAudioUtil;
