#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

namespace {

// One decode. libjpeg reports errors by longjmp back into Decode, so everything that must
// survive the jump lives in the members, and Decode and the callbacks hold nothing that needs
// destroying.
class JpegReader {
  public:
    JpegReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {
        m_decoder.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = OnError;
        m_errors.manager.emit_message = OnMessage;
        m_errors.manager.output_message = [](j_common_ptr) {};
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    // Safe also when creation failed half-way: libjpeg then left no memory manager behind.
    ~JpegReader() { jpeg_destroy_decompress(&m_decoder); }

    ImageResult Read(Image* image) {
        if (!Decode())
            return ImageResult::Invalid;
        image->width = static_cast<int>(m_decoder.output_width);
        image->height = static_cast<int>(m_decoder.output_height);
        image->pixels = std::move(m_pixels);
        return ImageResult::Ok;
    }

  private:
    struct Errors {
        jpeg_error_mgr manager;
        jmp_buf jump;
    };

    static void OnError(j_common_ptr decoder) {
        longjmp(reinterpret_cast<Errors*>(decoder->err)->jump, 1);
    }

    // Warnings mean corrupt or missing data (libjpeg would fill a truncated image with grey and
    // go on): the file is refused. Trace messages are dropped.
    static void OnMessage(j_common_ptr decoder, int level) {
        if (level < 0)
            OnError(decoder);
    }

    bool Decode() {
        if (setjmp(m_errors.jump))
            return false;
        jpeg_create_decompress(&m_decoder);
        jpeg_mem_src(&m_decoder, m_data, static_cast<unsigned long>(m_size));
        jpeg_read_header(&m_decoder, TRUE);
        if (!IsWithinBounds(m_decoder.image_width, m_decoder.image_height))
            return false;
        m_decoder.out_color_space = JCS_RGB;
        jpeg_start_decompress(&m_decoder);
        if (m_decoder.output_components != 3)
            return false;
        const JDIMENSION width = m_decoder.output_width;
        m_row.resize(static_cast<size_t>(width) * 3);
        m_pixels.reserve(static_cast<size_t>(width) * m_decoder.output_height);
        while (m_decoder.output_scanline < m_decoder.output_height) {
            JSAMPROW row = m_row.data();
            if (jpeg_read_scanlines(&m_decoder, &row, 1) != 1)
                return false;
            for (JDIMENSION x = 0; x < width; ++x)
                m_pixels.push_back(Argb(0xFF, row[3 * x], row[3 * x + 1], row[3 * x + 2]));
        }
        jpeg_finish_decompress(&m_decoder);
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    jpeg_decompress_struct m_decoder{};
    Errors m_errors{};
    std::vector<JSAMPLE> m_row;
    std::vector<uint32_t> m_pixels;
};

} // namespace

ImageResult ReadJpeg(const uint8_t* data, size_t size, Image* image) {
    JpegReader reader(data, size);
    return reader.Read(image);
}

} // namespace platform::render
