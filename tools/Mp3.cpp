/*
 * Encodes a wave to MP3 wholly in memory with libmp3lame and writes the file at the end. The order
 * matters: settings, encoding, flush, and then the tag frame, which is copied over the start of
 * the stream.
 */
#include "tools/Mp3.h"

#include <algorithm>
#include <lame/lame.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/FileBytes.h"

namespace tools {

namespace {

// Lets the unique_ptr close the encoder on every way out, including the throws.
struct LameCloser {
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};

} // namespace

void WriteMp3(const std::string& path, const Wave& wave) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame)
        throw std::runtime_error("mp3: cannot start libmp3lame");
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), wave.rate);
    // The same rate in and out, so the encoder doesn't resample.
    lame_set_out_samplerate(lame.get(), wave.rate);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), 64);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // Keeps ID3 data from being put in front, so that the frame reserved for the tag starts at
    // byte 0.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("mp3: bad encoder settings");

    std::vector<short> pcm = ToPcm16(wave);
    // The worst case that lame.h gives for the encoding, and as much again for the flush.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
    const int encoded =
        lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                           mp3.data(), static_cast<int>(mp3.size()));
    if (encoded < 0)
        throw std::runtime_error("mp3: encoding failed");
    // Writes out the samples the encoder still holds, directly after the first part. For 44100
    // samples the buffer has 69525 bytes.
    const int flushed =
        lame_encode_flush(lame.get(), mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
    if (flushed < 0)
        throw std::runtime_error("mp3: encoding failed");
    mp3.resize(static_cast<size_t>(encoded + flushed));

    // The encoder left an empty first frame for its tag; fill it in now that the length is known.
    std::vector<unsigned char> tag(mp3.size());
    // Returns the size needed when the buffer is too small, hence the check below; with 0, the
    // copy changes nothing.
    const size_t tagBytes = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagBytes > tag.size() || tagBytes > mp3.size())
        throw std::runtime_error("mp3: no room for the encoder's tag");
    std::copy_n(tag.begin(), tagBytes, mp3.begin());

    WriteFile(path, {reinterpret_cast<const char*>(mp3.data()), mp3.size()});
}

} // namespace tools
