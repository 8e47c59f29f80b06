// The WAV reader on small files built here: the formats it takes, and one fault for
// each way a file can be broken.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/WaveFile.h"

namespace {

typedef std::vector<BYTE> Bytes;

// Writes the low byte first, in RIFF's little-endian order: 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& b, DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Put16(Bytes& b, DWORD v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
// A chunk is a four-character tag, then a 32-bit size that counts only the contents, then the
// contents. A zero pad byte follows when the size is odd, so the next chunk starts at an even
// offset.
void Chunk(Bytes& b, const char* tag, const Bytes& contents) {
    b.insert(b.end(), tag, tag + 4);
    Put32(b, static_cast<DWORD>(contents.size()));
    b.insert(b.end(), contents.begin(), contents.end());
    if (contents.size() & 1) b.push_back(0);
}
// Builds the 16-byte PCM format body, with byte rate and block size derived from the other fields;
// for example, stereo 16-bit at 44100 Hz gives 176400 and 4. A non-zero align overrides the block
// size to make a mismatched header.
Bytes Fmt(WORD tag, WORD channels, DWORD rate, WORD bits, WORD align = 0) {
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, align ? align : channels * bits / 8);
    Put16(f, bits);
    return f;
}
// The RIFF size counts the "WAVE" tag and every chunk after it, but not the first eight bytes.
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) Chunk(body, c.first, c.second);
    Bytes file = {'R', 'I', 'F', 'F'};
    Put32(file, static_cast<DWORD>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(WaveFile, ReadsPcmWithItsChunksInAnyOrder) {
    // With 4-byte stereo 16-bit frames, nine bytes hold two whole frames and one byte over.
    const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // a stray byte after two stereo frames
    // An odd-sized chunk (with its pad byte) before the format, the data last.
    Bytes file = Riff({{"LIST", {'a', 'b', 'c'}}, {"fmt ", Fmt(1, 2, 44100, 16)}, {"data", samples}});
    WaveData wave;
    const char* fault = nullptr;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), wave, fault)) << fault;
    EXPECT_EQ(wave.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wave.format.nChannels, 2);
    EXPECT_EQ(wave.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(wave.format.nBlockAlign, 4);
    EXPECT_EQ(wave.format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(wave.samples, Bytes(samples.begin(), samples.begin() + 8));  // whole frames only

    file = Riff({{"data", {0x80, 0xFF}}, {"fmt ", Fmt(1, 1, 8000, 8)}});  // 8-bit mono, data first
    ASSERT_TRUE(ParseWave(file.data(), file.size(), wave, fault)) << fault;
    EXPECT_EQ(wave.format.wBitsPerSample, 8);
    EXPECT_EQ(wave.samples, (Bytes{0x80, 0xFF}));
}

TEST(WaveFile, EachBrokenFileNamesItsFault) {
    const Bytes pcm = {0, 0, 0, 0};
    Bytes truncated = Riff({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", pcm}});
    // Dropping the last byte leaves the data chunk declaring four bytes with only three present.
    truncated.resize(truncated.size() - 1);
    // In "less than a frame", three bytes under a 4-byte stereo block make zero whole frames,
    // which is reported the same way as a missing data chunk.
    const struct { const char* what; Bytes file; const char* fault; } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF WAVE file"},
        {"empty", {}, "not a RIFF WAVE file"},
        {"truncated data", truncated, "a chunk runs past the end of the file"},
        {"no format", Riff({{"data", pcm}}), "no format chunk"},
        {"short format", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", pcm}}), "format chunk shorter than 16 bytes"},
        {"ADPCM", Riff({{"fmt ", Fmt(2, 1, 22050, 4)}, {"data", pcm}}),
         "not PCM samples (compressed or extensible format)"},
        {"six channels", Riff({{"fmt ", Fmt(1, 6, 22050, 16)}, {"data", pcm}}), "neither mono nor stereo"},
        {"24 bits", Riff({{"fmt ", Fmt(1, 1, 22050, 24)}, {"data", pcm}}), "samples of neither 8 nor 16 bits"},
        {"50 Hz", Riff({{"fmt ", Fmt(1, 1, 50, 16)}, {"data", pcm}}), "sample rate outside 100 to 200000 Hz"},
        {"block size", Riff({{"fmt ", Fmt(1, 1, 22050, 16, 4)}, {"data", pcm}}),
         "block size does not match the channels and bits"},
        {"no data", Riff({{"fmt ", Fmt(1, 1, 22050, 16)}}), "no samples"},
        {"less than a frame", Riff({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", {0, 0, 0}}}), "no samples"},
    };
    for (const auto& c : cases) {
        WaveData wave;
        const char* fault = nullptr;
        EXPECT_FALSE(ParseWave(c.file.data(), c.file.size(), wave, fault)) << c.what;
        // Each fault is matched by its text, so every message must stay word for word.
        EXPECT_STREQ(fault, c.fault) << c.what;
    }
}

TEST(WaveFile, AMissingFileCannotBeOpened) {
    WaveData wave;
    const char* fault = nullptr;
    EXPECT_FALSE(LoadWaveFile("no/such/sound.wav", wave, fault));
    EXPECT_STREQ(fault, "cannot be opened");
}

}  // namespace
