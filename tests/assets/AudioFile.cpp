/*
 * Turns a WAV or MP3 file into mono float samples plus its rate, channel count and an error text.
 * The container is judged from the leading bytes rather than the extension, and that choice picks
 * the chunk walker for WAV or libmpg123 for MP3. Both readers fill the same result object, average
 * the channels of each frame and report failure through its error text instead of throwing, so
 * callers look there before using the samples.
 */
#include "AudioFile.h"

#include <mpg123.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quillmere::test {

namespace {

std::vector<unsigned char> bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Built byte by byte, so the result doesn't depend on the host's byte order or on the pointer's
// alignment. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

unsigned le16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

// Each size test comes before the comparison it guards, so a short or empty buffer falls through
// to Unknown. The mask 0xfe drops the lowest header bit, which only says whether a checksum
// follows: 0xfa and 0xfb both pass.
Container sniffBytes(const std::vector<unsigned char>& b) {
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
        return Container::Wav;
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0)
        return Container::Mp3;
    // MPEG-1 Layer III frame header: 11 sync bits, version 1, layer III.
    if (b.size() >= 4 && b[0] == 0xff && (b[1] & 0xfe) == 0xfa)
        return Container::Mp3;
    return Container::Unknown;
}

void readWav(const std::vector<unsigned char>& b, AudioFile& out) {
    // The first chunk starts after the 12 bytes of RIFF, size and WAVE that sniffBytes has already
    // matched.
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le32(b.data() + at + 4);
        const unsigned char* body = b.data() + at + 8;
        // Checked before the body is read, so the code below may index up to size bytes without
        // further tests.
        if (at + 8 + size > b.size()) {
            out.error = "chunk runs past the end of the file";
            return;
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (le16(body) != 1) {
                out.error = "not PCM";
                return;
            }
            out.channels = static_cast<int>(le16(body + 2));
            out.rate = static_cast<int>(le32(body + 4));
            out.bits = static_cast<int>(le16(body + 14));
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // The sample loop relies on two bytes per sample and divides by the channel count, so
            // both must be known before any data is touched.
            if (!haveFormat || out.bits != 16 || out.channels < 1) {
                out.error = "data before a 16-bit PCM format chunk";
                return;
            }
            // Counts whole frames only: 10 bytes of stereo give 10 / 4 = 2 frames, and the last
            // two bytes are ignored.
            const std::size_t frames = size / (2u * static_cast<unsigned>(out.channels));
            out.samples.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < out.channels; ++c) {
                    // The cast restores the sign: bytes FF FF read as 65535 and become -1.
                    // Dividing by 32768 maps -32768 to exactly -1.
                    const auto v = static_cast<std::int16_t>(
                        le16(body + 2 * (f * static_cast<std::size_t>(out.channels) + static_cast<std::size_t>(c))));
                    sum += static_cast<float>(v) / 32768.0f;
                }
                out.samples[f] = sum / static_cast<float>(out.channels);
            }
            return;
        }
        // Chunk bodies are padded to an even length, and the pad byte isn't counted in size: a
        // 5-byte body moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    out.error = "no data chunk";
}

void readMp3(const std::filesystem::path& path, AudioFile& out) {
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        out.error = mpg123_plain_strerror(error);
        return;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        out.error = mpg123_strerror(handle);
        mpg123_delete(handle);
        return;
    }
    // Clearing the format list and allowing a single entry pins the output to 16-bit samples at
    // the file's own rate and channel count, which the frame arithmetic below assumes.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
    out.rate = static_cast<int>(rate);
    out.channels = channels;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        // Samples are taken before the status is looked at, because a read that ends the stream or
        // fails may still have delivered some. After a failure the samples decoded so far stay in
        // the result beside the error.
        const std::size_t frames = done / (2u * static_cast<unsigned>(channels));
        for (std::size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) {
                std::int16_t v;
                std::memcpy(
                    &v, buffer.data() + 2 * (f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)), 2);
                sum += static_cast<float>(v) / 32768.0f;
            }
            out.samples.push_back(sum / static_cast<float>(channels));
        }
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            out.error = mpg123_strerror(handle);
            break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
}

} // namespace

Container sniff(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> head(12);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Shrinks to what was really read, so a short file can't match on leftover zero bytes and a
    // file that didn't open ends up as Unknown.
    head.resize(static_cast<std::size_t>(file.gcount()));
    return sniffBytes(head);
}

AudioFile readAudio(const std::filesystem::path& path) {
    AudioFile out;
    if (!std::filesystem::is_regular_file(path)) {
        out.error = "missing";
        return out;
    }
    const auto bytes = bytesOf(path);
    out.container = sniffBytes(bytes);
    if (out.container == Container::Wav)
        readWav(bytes, out);
    else if (out.container == Container::Mp3)
        readMp3(path, out);
    else
        out.error = "neither WAV nor MP3";
    return out;
}

} // namespace quillmere::test
