/*
 * Packs a picture's float pixels into 8-bit RGB, compresses them in memory with libjpeg, and only
 * then writes the file, so a failed compression writes nothing. A libjpeg error goes from JumpOut
 * back into Compress, which returns false, and WriteJpeg turns that into an exception.
 */
#include "tools/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/FileBytes.h"

namespace tools {

namespace {

// `manager` must stay the first member: libjpeg hands JumpOut a pointer to it, which is cast back
// to the whole struct.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would exit the process. The message is formatted
// before the jump, while `info` still describes the error.
void JumpOut(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Compresses into *out (allocated by libjpeg, freed by the caller); false with the message in
// `error` on failure. Holds only plain data, so that the jump out of libjpeg skips no destructor.
bool Compress(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
              unsigned long* size, ErrorJump& error) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOut;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Chooses defaults from the input colour space, so that must be set before, and quality and
    // sampling after, or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = TRUE;
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are packed without padding: at width 1024, row 100 starts at byte 307200.
        auto* row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

void WriteJpeg(const std::string& path, const Picture& picture, int quality) {
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const Colour& c : picture.pixels) {
        rgb.push_back(ToByte(c.r));
        rgb.push_back(ToByte(c.g));
        rgb.push_back(ToByte(c.b));
    }
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ErrorJump error{};
    const bool ok =
        Compress(rgb.data(), picture.width, picture.height, quality, &data, &size, error);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(data, &std::free);
    if (!ok)
        throw std::runtime_error("jpeg: " + std::string(error.message));
    WriteFile(path, {reinterpret_cast<const char*>(data), size});
}

} // namespace tools
