#include <csetjmp>
#include <cstring>
#include <memory>
#include <png.h>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

namespace {

// One decode. libpng reports errors by longjmp back into Decode, so everything that must
// survive the jump lives in the members, and Decode and the callbacks hold nothing that needs
// destroying.
class PngReader {
  public:
    PngReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png != nullptr)
            m_info = png_create_info_struct(m_png);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }

    ImageResult Read(Image* image) {
        if (m_png == nullptr || m_info == nullptr || !Decode())
            return ImageResult::Invalid;
        image->width = static_cast<int>(m_width);
        image->height = static_cast<int>(m_height);
        image->pixels.resize(static_cast<size_t>(m_width) * m_height);
        const uint8_t* p = m_rgba.get();
        for (uint32_t& pixel : image->pixels) {
            pixel = Argb(p[3], p[0], p[1], p[2]);
            p += 4;
        }
        return ImageResult::Ok;
    }

  private:
    static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void OnWarning(png_structp, png_const_charp) {}

    static void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (length > self->m_size - self->m_offset)
            png_error(png, "truncated");
        std::memcpy(out, self->m_data + self->m_offset, length);
        self->m_offset += length;
    }

    bool Decode() {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_read_fn(m_png, this, ReadBytes);
        png_set_user_limits(m_png, kMaxImageSide, kMaxImageSide);
        png_read_info(m_png, m_info);
        m_width = png_get_image_width(m_png, m_info);
        m_height = png_get_image_height(m_png, m_info);
        if (!IsWithinBounds(m_width, m_height))
            png_error(m_png, "too large");
        const int colour = png_get_color_type(m_png, m_info);
        const int depth = png_get_bit_depth(m_png, m_info);

        // Every layout becomes 8-bit RGBA: palettes and grey expanded, 16-bit channels cut to
        // their high byte, a transparent colour made alpha, opaque layouts given alpha 0xFF.
        if (colour == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(m_png);
        if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(m_png);
        if (png_get_valid(m_png, m_info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(m_png);
        if (depth == 16)
            png_set_strip_16(m_png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(m_png);
        png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        const size_t rowBytes = static_cast<size_t>(m_width) * 4;
        if (png_get_rowbytes(m_png, m_info) != rowBytes)
            png_error(m_png, "unexpected layout");

        // Not zeroed, so that a truncated file claiming a large size costs only what it holds.
        m_rgba.reset(new uint8_t[rowBytes * m_height]);
        m_rows.reset(new png_bytep[m_height]);
        for (uint32_t y = 0; y < m_height; ++y)
            m_rows[y] = m_rgba.get() + rowBytes * y;
        png_read_image(m_png, m_rows.get());
        png_read_end(m_png, nullptr);
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    png_uint_32 m_width = 0;
    png_uint_32 m_height = 0;
    std::unique_ptr<uint8_t[]> m_rgba;
    std::unique_ptr<png_bytep[]> m_rows;
};

} // namespace

ImageResult ReadPng(const uint8_t* data, size_t size, Image* image) {
    PngReader reader(data, size);
    return reader.Read(image);
}

} // namespace platform::render
