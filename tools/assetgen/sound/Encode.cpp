/*
 * Turns 16-bit mono samples into the bytes of a WAV or MP3 file, turns MP3 bytes back into samples
 * for measuring, and puts bytes on disk. The encoders work purely in memory and only writeFile
 * touches the file system, so a caller can decode and check a result before anything is written.
 * The MP3 path feeds LAME the samples, widened at both ends for a loop, collects the stream, and
 * then overwrites its first frame with the info frame. For a loop, that info frame is patched
 * first so that players trim the added samples again.
 */
#include "Encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace assetgen::sound {

namespace {

// Low byte first, as RIFF files require, whatever the byte order of the machine: 44100 is 0xAC44
// and is written as 44 AC.
void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Writes exactly four characters without a terminator, so the tag must have at least four; "fmt "
// needs its trailing space.
void putTag(std::vector<unsigned char>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(tag[i]));
}

// CRC-16 with the reflected 0x8005 polynomial, the checksum the LAME info frame carries over
// its own first bytes.
std::uint16_t crc16(const unsigned char* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The reflected form takes the lowest bit first and shifts right; 0xA001 is 0x8005 with
        // its bits in reverse order.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// Adds `extra` samples to both the encoder delay and the padding recorded in the LAME info
// frame at the start of `frame`, and updates the frame's checksum.
std::string addToDelayAndPadding(unsigned char* frame, std::size_t size, int extra) {
    unsigned char* end = frame + size;
    const unsigned char lame[] = {'L', 'A', 'M', 'E'};
    // The fields are found relative to the "LAME" text. The last byte used is the second checksum
    // byte at offset 35, so 36 bytes must follow from there.
    unsigned char* found = std::search(frame, end, lame, lame + 4);
    if (found == end || found + 36 > end)
        return "the encoder wrote no LAME info frame";
    const std::size_t at = static_cast<std::size_t>(found - frame);
    unsigned char* field = frame + at + 21;
    unsigned char* check = frame + at + 34;
    const std::uint16_t stored = static_cast<std::uint16_t>((check[0] << 8) | check[1]);
    // A matching checksum confirms the assumed offsets before any byte is changed; on each error
    // return the frame is still as it was.
    if (crc16(frame, at + 34) != stored)
        return "the LAME info frame's checksum is not where it is expected";
    // Two 12-bit numbers share three bytes. 24 04 4C reads as delay 0x240 = 576 and padding 0x44C
    // = 1100; adding 1152 gives 1728 and 2252, written back as 6C 08 CC.
    const int delay = (field[0] << 4) | (field[1] >> 4);
    const int padding = ((field[1] & 0x0f) << 8) | field[2];
    const int newDelay = delay + extra, newPadding = padding + extra;
    if (newDelay > 0xfff || newPadding > 0xfff)
        return "encoder delay or padding does not fit the info frame";
    field[0] = static_cast<unsigned char>(newDelay >> 4);
    field[1] = static_cast<unsigned char>(((newDelay & 0x0f) << 4) | (newPadding >> 8));
    field[2] = static_cast<unsigned char>(newPadding & 0xff);
    // Must follow the writes above, because the three bytes just changed are among those the
    // checksum covers. It is stored high byte first.
    const std::uint16_t crc = crc16(frame, at + 34);
    check[0] = static_cast<unsigned char>(crc >> 8);
    check[1] = static_cast<unsigned char>(crc & 0xff);
    return {};
}

} // namespace

std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& pcm) {
    std::vector<unsigned char> b;
    const std::uint32_t data = static_cast<std::uint32_t>(pcm.size() * 2);
    putTag(b, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data header, then the samples. One second is 88200 bytes of data, so 88236 here.
    put32(b, 36 + data);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, 44100);
    put32(b, 44100 * 2); // bytes per second
    put16(b, 2);         // bytes per frame
    put16(b, 16);        // bits per sample
    putTag(b, "data");
    put32(b, data);
    // The cast to unsigned keeps the two's complement bits, so -1 is written as FF FF.
    for (std::int16_t s : pcm)
        put16(b, static_cast<std::uint16_t>(s));
    return b;
}

std::string encodeMp3(const std::vector<std::int16_t>& pcm, bool loop, std::vector<unsigned char>& out,
                      int kbitPerSecond) {
    // The deleter closes the encoder on every return path below.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame)
        return "lame_init failed";
    lame_set_in_samplerate(lame.get(), 44100);
    lame_set_out_samplerate(lame.get(), 44100);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbitPerSecond);
    lame_set_quality(lame.get(), 2);
    // Asks for the info frame even though the rate is constant. Like the other settings it has to
    // be made before lame_init_params, whereas the scale used below is read after that call, once
    // the preset has been applied.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return "lame_init_params failed";

    // LAME's preset for this bit rate scales its input down (by 0.95 at 128 kbit/s, headroom
    // against clipping in decoders); the input is lifted by as much, so the decoded file is as
    // loud as the samples given. The peak ceiling is checked on the decoded file anyway.
    const float lift = 1.0f / (32768.0f * lame_get_scale(lame.get()));

    // One MP3 frame of the loop's own surroundings on either side.
    const std::size_t wrap = loop ? std::min<std::size_t>(1152, pcm.size()) : 0;
    std::vector<float> input;
    input.reserve(pcm.size() + 2 * wrap);
    auto append = [&](auto from, auto to) {
        for (auto i = from; i != to; ++i)
            input.push_back(static_cast<float>(*i) * lift);
    };
    // Tail, whole sound, head. A loop of 10000 samples becomes 1152 + 10000 + 1152 = 12304; one
    // shorter than a frame is put in three times. Without a loop, wrap is 0 and the outer two
    // calls add nothing.
    append(pcm.end() - static_cast<long>(wrap), pcm.end());
    append(pcm.begin(), pcm.end());
    append(pcm.begin(), pcm.begin() + static_cast<long>(wrap));

    out.clear();
    // LAME's stated worst case is 1.25 bytes per sample plus 7200. The same buffer serves the
    // flush afterwards.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(1.25 * static_cast<double>(input.size())) + 7200 * 2);
    const int size = static_cast<int>(buffer.size());
    const int written = lame_encode_buffer_ieee_float(lame.get(), input.data(), nullptr, static_cast<int>(input.size()),
                                                      buffer.data(), size);
    if (written < 0)
        return "lame_encode_buffer_ieee_float failed (" + std::to_string(written) + ")";
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    // Pushes out the samples LAME still holds. It has to come before the info frame is fetched,
    // which describes the finished stream.
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), size);
    if (flushed < 0)
        return "lame_encode_flush failed";
    out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

    // The first frame was written empty; the info frame takes its place.
    unsigned char tag[8192];
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > out.size())
        return "lame wrote no info frame";
    if (wrap > 0) {
        // The same count is added on both sides because as many samples were put in front as
        // behind.
        const std::string error = addToDelayAndPadding(tag, tagSize, static_cast<int>(wrap));
        if (!error.empty())
            return error;
    }
    std::memcpy(out.data(), tag, tagSize);
    return {};
}

// Gives an empty result if the decoder cannot be created or finds no audio, so callers must expect
// one.
std::vector<float> decodeMp3(const std::vector<unsigned char>& mp3) {
    std::vector<float> samples;
    hip_t hip = hip_decode_init();
    if (!hip)
        return samples;
    std::vector<short> left(1152 * 4), right(1152 * 4);
    // Keeps the left channel only, which is enough for the mono files made here. Dividing by 32768
    // maps -32768 to -1.0.
    auto take = [&](int n) {
        for (int i = 0; i < n; ++i)
            samples.push_back(static_cast<float>(left[static_cast<std::size_t>(i)]) / 32768.0f);
    };
    const std::size_t chunk = 1024;
    for (std::size_t at = 0; at < mp3.size(); at += chunk) {
        const std::size_t n = std::min(chunk, mp3.size() - at);
        int got = hip_decode1(hip, const_cast<unsigned char*>(mp3.data() + at), n, left.data(), right.data());
        // One call returns at most one frame, while 1024 bytes may complete several. Calling again
        // with no new input drains them before the next chunk goes in.
        while (got > 0) {
            take(got);
            got = hip_decode1(hip, nullptr, 0, left.data(), right.data());
        }
    }
    hip_decode_exit(hip);
    return samples;
}

// Writes to a neighbouring ".part" file and renames it, so the final name never shows a
// half-written file. The parent folder must already exist.
std::string writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    const std::filesystem::path part = path.string() + ".part";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file)
            return "cannot write " + part.string();
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return "cannot write " + part.string();
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec)
        return "cannot rename " + part.string() + ": " + ec.message();
    return {};
}

} // namespace assetgen::sound
