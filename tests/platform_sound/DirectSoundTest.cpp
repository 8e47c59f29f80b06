// Our DirectSound on small buffers, pulled through the mixer as the audio device
// would: resampling, volume and pan, looping and the end of a one-shot, stereo and
// 8-bit samples, duplicates, locking, the documented errors, and the two outputs
// (SDL's audio device, the host's fixed clock).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dsound.h>

#include <cstdlib>
#include <vector>

#include "dsound/mixer.h"
#include "internal.h"
#include "vxhost.h"

namespace {

const DWORD kControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;

WAVEFORMATEX Format(DWORD rate, WORD channels = 1, WORD bits = 16) {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::UseFixedClockSound(nullptr);  // no audio device: the test pulls the mix itself
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        for (IDirectSoundBuffer* b : buffers) b->Release();
        ds->Release();
        vxplat::Host().fixedClockSound = false;
    }
    // A buffer holding `samples` (16-bit, or bytes for 8-bit formats), filled through Lock.
    IDirectSoundBuffer* Make(const WAVEFORMATEX& format, const std::vector<int>& samples, DWORD flags = kControls) {
        WAVEFORMATEX f = format;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags | DSBCAPS_STATIC;
        desc.dwBufferBytes = static_cast<DWORD>(samples.size() * (f.wBitsPerSample / 8));
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        buffers.push_back(b);
        Fill(b, samples);
        return b;
    }
    static void Fill(IDirectSoundBuffer* b, const std::vector<int>& samples) {
        void* p = nullptr;
        DWORD n = 0;
        WAVEFORMATEX format = {};
        ASSERT_EQ(b->GetFormat(&format, sizeof(format), nullptr), DS_OK);
        ASSERT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        for (size_t i = 0; i < samples.size(); ++i) {
            if (format.wBitsPerSample == 8) static_cast<uint8_t*>(p)[i] = static_cast<uint8_t>(samples[i]);
            else static_cast<int16_t*>(p)[i] = static_cast<int16_t>(samples[i]);
        }
        ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    }
    // The next `frames` stereo frames of the mix, as {left, right} pairs.
    static std::vector<std::pair<int, int>> Pull(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        vxplat::MixSound(out.data(), frames);
        std::vector<std::pair<int, int>> lr;
        for (int i = 0; i < frames; ++i) lr.push_back({out[2 * i], out[2 * i + 1]});
        return lr;
    }
    static std::vector<int> Left(const std::vector<std::pair<int, int>>& lr) {
        std::vector<int> l;
        for (const auto& s : lr) l.push_back(s.first);
        return l;
    }
    static DWORD Status(IDirectSoundBuffer* b) {
        DWORD s = 0xFFFF;
        b->GetStatus(&s);
        return s;
    }

    IDirectSound8* ds = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(DirectSoundTest, FrequencyResamplesLinearly) {
    const std::vector<int> ramp = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    const struct { DWORD rate, frequency; std::vector<int> left; } cases[] = {
        {44100, 0, {0, 1000, 2000, 3000}},       // the mixer's own rate: the samples as recorded
        {22050, 0, {0, 500, 1000, 1500}},        // half the rate: every other output in between
        {44100, 88200, {0, 2000, 4000, 6000}},   // doubled: every other sample, pitch up an octave
        {44100, 33075, {0, 750, 1500, 2250}},    // three quarters
        {88200, DSBFREQUENCY_ORIGINAL, {0, 2000, 4000, 6000}},  // back to the format's rate
    };
    for (const auto& c : cases) {
        IDirectSoundBuffer* b = Make(Format(c.rate), ramp);
        ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
        DWORD frequency = 0;
        b->GetFrequency(&frequency);
        EXPECT_EQ(frequency, c.frequency ? c.frequency : c.rate);
        b->Play(0, 0, 0);
        EXPECT_EQ(Left(Pull(4)), c.left) << c.rate << " Hz at " << c.frequency;
        b->Stop();
    }
}

TEST_F(DirectSoundTest, VolumeAndPanAttenuateInHundredthsOfADecibel) {
    const struct { LONG volume, pan; int left, right; } cases[] = {
        {0, 0, 16000, 16000},          // as recorded; no amplification exists
        {-600, 0, 8019, 8019},         // -6 dB: about half
        {0, 870, 5877, 16000},         // pan 870: left at -8.7 dB, right at full
        {-300, -300, 11327, 8019},     // pan adds to volume on the far side
        {0, DSBPAN_LEFT, 16000, 0},    // hard left: right silent
        {DSBVOLUME_MIN, 0, 0, 0},      // silence, not -100 dB of noise
    };
    IDirectSoundBuffer* b = Make(Format(44100), {16000, 16000, 16000, 16000});
    for (const auto& c : cases) {
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        LONG volume = 1, pan = 1;
        b->GetVolume(&volume);
        b->GetPan(&pan);
        EXPECT_EQ(volume, c.volume);
        EXPECT_EQ(pan, c.pan);
        b->SetCurrentPosition(0);
        b->Play(0, 0, 0);  // a stopped buffer starts at its settings
        auto lr = Pull(1);
        EXPECT_NEAR(lr[0].first, c.left, 1) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(lr[0].second, c.right, 1) << "volume " << c.volume << " pan " << c.pan;
        b->Stop();
    }

    // On a playing buffer a change glides in over 64 frames instead of clicking.
    b->SetVolume(0);
    b->SetPan(0);
    b->Play(0, 0, DSBPLAY_LOOPING);
    b->SetVolume(DSBVOLUME_MIN);
    auto glide = Left(Pull(65));
    EXPECT_EQ(glide[0], 15750);  // a 64th of the way down
    EXPECT_EQ(glide[32], 7750);
    EXPECT_EQ(glide[63], 0);
    EXPECT_EQ(glide[64], 0);
}

TEST_F(DirectSoundTest, LoopingWrapsAndAOneShotStopsAtItsEnd) {
    const std::vector<int> four = {100, 200, 300, 400};
    IDirectSoundBuffer* loop = Make(Format(44100), four);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Status(loop), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(Left(Pull(10)), (std::vector<int>{100, 200, 300, 400, 100, 200, 300, 400, 100, 200}));
    loop->Stop();  // keeps its place: Play goes on from the third frame
    EXPECT_EQ(Left(Pull(2)), (std::vector<int>{0, 0}));
    loop->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Left(Pull(2)), (std::vector<int>{300, 400}));
    loop->Stop();

    IDirectSoundBuffer* once = Make(Format(44100), four);
    once->Play(0, 0, 0);
    EXPECT_EQ(Status(once), DWORD(DSBSTATUS_PLAYING));
    EXPECT_EQ(Left(Pull(6)), (std::vector<int>{100, 200, 300, 400, 0, 0}));
    EXPECT_EQ(Status(once), 0u);
    DWORD play = 0, write = 0;
    once->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 8u);  // at the end, where it stays
    EXPECT_EQ(write, 8u);
    once->Play(0, 0, 0);  // from the end: over at once
    EXPECT_EQ(Status(once), 0u);
    EXPECT_EQ(Left(Pull(2)), (std::vector<int>{0, 0}));
    once->SetCurrentPosition(4);  // the third frame
    once->Play(0, 0, 0);
    EXPECT_EQ(Left(Pull(3)), (std::vector<int>{300, 400, 0}));

    // Between frames, a one-shot's last frame fades towards silence, a loop's towards its first.
    IDirectSoundBuffer* slow = Make(Format(22050), {1000, 3000});
    slow->Play(0, 0, 0);
    EXPECT_EQ(Left(Pull(5)), (std::vector<int>{1000, 2000, 3000, 1500, 0}));
    slow->SetCurrentPosition(0);
    slow->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Left(Pull(5)), (std::vector<int>{1000, 2000, 3000, 2000, 1000}));
}

TEST_F(DirectSoundTest, StereoAndEightBitSamples) {
    IDirectSoundBuffer* stereo = Make(Format(44100, 2), {1000, -1000, 2000, -2000});
    stereo->SetPan(DSBPAN_RIGHT);  // left channel down 100 dB: silent
    stereo->Play(0, 0, 0);
    EXPECT_EQ(Pull(2), (std::vector<std::pair<int, int>>{{0, -1000}, {0, -2000}}));

    IDirectSoundBuffer* bytes = Make(Format(44100, 1, 8), {0x80, 0xC0, 0x40, 0x00});  // unsigned: 0x80 is zero
    bytes->Play(0, 0, 0);
    EXPECT_EQ(Pull(4), (std::vector<std::pair<int, int>>{{0, 0}, {16384, 16384}, {-16384, -16384}, {-32768, -32768}}));
}

TEST_F(DirectSoundTest, DuplicatesShareTheSamplesAndPlayOnTheirOwn) {
    IDirectSoundBuffer* original = Make(Format(44100), {1000, 1000, 1000, 1000});
    original->SetVolume(-600);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(original, &copy), DS_OK);
    buffers.push_back(copy);
    LONG volume = 0;
    copy->GetVolume(&volume);
    EXPECT_EQ(volume, -600);  // starts with the original's settings

    Fill(original, {4000, 4000, 4000, 4000});  // one memory: the copy plays it too
    copy->SetVolume(0);
    copy->Play(0, 0, 0);
    EXPECT_EQ(Status(original), 0u);
    EXPECT_EQ(Left(Pull(2)), (std::vector<int>{4000, 4000}));
    original->Play(0, 0, 0);  // overlapping one-shots add up
    EXPECT_EQ(Left(Pull(3)), (std::vector<int>{6005, 6005, 2005}));

    IDirectSoundBuffer8* eight = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&eight)), DS_OK);
    EXPECT_EQ(eight->Release(), 1u);
}

TEST_F(DirectSoundTest, LockHandsOutTwoPartsPastTheEnd) {
    IDirectSoundBuffer* b = Make(Format(44100), {0, 0, 0, 0, 0, 0});  // 12 bytes
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(8, 10, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 6u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 8);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Lock(8, 10, &p1, &n1, nullptr, nullptr, 0), DS_OK);  // no second pointer: the first part only
    EXPECT_EQ(n1, 4u);
    ASSERT_EQ(b->Lock(2, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(b->Lock(12, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);  // offset past the end
    EXPECT_EQ(b->Lock(0, 13, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);  // more than the buffer
}

TEST_F(DirectSoundTest, DocumentedErrors) {
    IDirectSoundBuffer* plain = Make(Format(22050), {0, 0}, 0);  // no controls
    IDirectSoundBuffer* full = Make(Format(22050), {0, 0});
    LONG value = 0;
    DWORD frequency = 0;
    const struct { const char* what; HRESULT got, expected; } cases[] = {
        {"SetVolume without CTRLVOLUME", plain->SetVolume(-100), DSERR_CONTROLUNAVAIL},
        {"GetPan without CTRLPAN", plain->GetPan(&value), DSERR_CONTROLUNAVAIL},
        {"SetFrequency without CTRLFREQUENCY", plain->SetFrequency(11025), DSERR_CONTROLUNAVAIL},
        {"volume above 0", full->SetVolume(1), DSERR_INVALIDPARAM},
        {"volume below -10000", full->SetVolume(-10001), DSERR_INVALIDPARAM},
        {"pan beyond the right", full->SetPan(10001), DSERR_INVALIDPARAM},
        {"frequency below 100 Hz", full->SetFrequency(99), DSERR_INVALIDPARAM},
        {"frequency above 200 kHz", full->SetFrequency(200001), DSERR_INVALIDPARAM},
        {"frequency at 200 kHz", full->SetFrequency(200000), DS_OK},
        {"a priority without LOCDEFER", full->Play(0, 1, 0), DSERR_INVALIDPARAM},
        {"cursor past the end", full->SetCurrentPosition(4), DSERR_INVALIDPARAM},
        {"GetFrequency", full->GetFrequency(&frequency), DS_OK},
        {"no window", ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    auto create = [&](DWORD flags, WAVEFORMATEX* format, DWORD bytes, DWORD size = sizeof(DSBUFFERDESC)) {
        DSBUFFERDESC desc = {};
        desc.dwSize = size;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = format;
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        HRESULT hr = ds->CreateSoundBuffer(&desc, &b, nullptr);
        EXPECT_EQ(b, nullptr);
        return hr;
    };
    WAVEFORMATEX good = Format(22050), adpcm = good, wide = Format(22050, 1, 24), surround = Format(22050, 6);
    WAVEFORMATEX misaligned = good, slow = Format(50);
    adpcm.wFormatTag = 2;
    misaligned.nBlockAlign = 4;
    const struct { const char* what; HRESULT got, expected; } creates[] = {
        {"wrong dwSize", create(0, &good, 64, 20), DSERR_INVALIDPARAM},
        {"no format", create(0, nullptr, 64), DSERR_INVALIDPARAM},
        {"compressed samples", create(0, &adpcm, 64), DSERR_BADFORMAT},
        {"24-bit samples", create(0, &wide, 64), DSERR_BADFORMAT},
        {"six channels", create(0, &surround, 64), DSERR_BADFORMAT},
        {"rate below 100 Hz", create(0, &slow, 64), DSERR_BADFORMAT},
        {"block align not channels x bytes", create(0, &misaligned, 64), DSERR_INVALIDPARAM},
        {"below DSBSIZE_MIN", create(0, &good, 2), DSERR_INVALIDPARAM},
        {"3D (not in our subset)", create(DSBCAPS_CTRL3D, &good, 64), DSERR_UNSUPPORTED},
        {"the primary buffer (not in our subset)", create(DSBCAPS_PRIMARYBUFFER, nullptr, 0), DSERR_UNSUPPORTED},
    };
    for (const auto& c : creates) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(DirectSoundTest, FixedClockHandsTheHostOneFrameOfSoundPerPresent) {
    std::vector<int> sizes;
    std::vector<int16_t> last;
    vxhost::UseFixedClockSound([&](const int16_t* stereo, int frames) {
        sizes.push_back(frames);
        last.assign(stereo, stereo + 2 * frames);
    });
    IDirectSoundBuffer* b = Make(Format(44100), {500, 500});
    b->Play(0, 0, DSBPLAY_LOOPING);
    vxhost::UseFixedClock(1.0 / 48);  // 918.75 sample frames per frame
    for (int i = 0; i < 4; ++i) vxplat::NotifyPresent();
    vxhost::UseFixedClock(0);
    EXPECT_EQ(sizes, (std::vector<int>{918, 919, 919, 919}));  // the fractions carried: 3675 in 4 frames
    ASSERT_EQ(last.size(), 2u * 919);
    EXPECT_EQ(last[0], 500);
    EXPECT_EQ(last.back(), 500);

    // While no DirectSound object is open the frames are silent, not missing.
    b->Stop();
    ds->Release();
    ds = nullptr;
    b->Play(0, 0, DSBPLAY_LOOPING);
    vxplat::NotifyPresent();
    EXPECT_EQ(sizes.back(), 735);  // 1/60 s without a fixed clock
    EXPECT_EQ(last, std::vector<int16_t>(2 * 735, 0));
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
}

TEST(DirectSoundDevice, SDLsAudioDevicePullsTheMixAndNoDeviceIsReported) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays nothing, on any machine
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f = Format(22050);
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = 22050 * 2;  // one second
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    DWORD position = 0;
    for (int i = 0; i < 200 && position == 0; ++i) {  // the callback runs every ~23 ms
        SDL_Delay(10);
        b->GetCurrentPosition(&position, nullptr);
    }
    EXPECT_GT(position, 0u);
    b->Release();
    ds->Release();

    vxhost::UseNoSoundDevice(true);
    IDirectSound8* none = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &none, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(none, nullptr);
    vxhost::UseNoSoundDevice(false);
    GUID other = IID_IDirectSound8;  // any device but the default
    EXPECT_EQ(DirectSoundCreate8(&other, &none, nullptr), DSERR_NODRIVER);
}

}  // namespace
