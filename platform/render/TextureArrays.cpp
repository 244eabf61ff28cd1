#include "platform/render/TextureArrays.h"

#include <algorithm>

#include "platform/render/GlStateCache.h"
#include "platform/render/RenderDevice.h"

TextureArrays::~TextureArrays() {
    for (const auto& array : m_arrays)
        glDeleteTextures(1, &array->id);
    if (m_white != 0)
        glDeleteTextures(1, &m_white);
}

void TextureArrays::MakeWhite() {
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_white);
    m_cache->BindTexture(m_white);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 &white);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
}

void TextureArrays::Upload(Texture* texture) {
    Array* array = nullptr;
    if (texture->m_glLayer.array != 0) {
        for (const auto& candidate : m_arrays)
            if (candidate->id == texture->m_glLayer.array)
                array = candidate.get();
    } else {
        array = Place(texture);
    }
    Write(*array, *texture, texture->m_glLayer.layer);
    texture->m_dirty = false;
}

TextureArrays::Array* TextureArrays::Room(const Texture* texture) const {
    GLint maxLayers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    for (const auto& array : m_arrays) {
        if (array->width != texture->Width() || array->height != texture->Height() ||
            array->levels != texture->LevelCount())
            continue;
        const bool free =
            std::find(array->layers.begin(), array->layers.end(), nullptr) != array->layers.end();
        if (free || array->layers.size() < static_cast<size_t>(maxLayers))
            return array.get();
    }
    return nullptr;
}

bool TextureArrays::UploadChangesDrawn(const Texture* texture) const {
    if (texture->m_glLayer.array != 0)
        return true;
    const Array* array = Room(texture);
    return array != nullptr &&
           std::find(array->layers.begin(), array->layers.end(), nullptr) == array->layers.end();
}

TextureArrays::Array* TextureArrays::Place(Texture* texture) {
    Array* chosen = Room(texture);
    if (chosen == nullptr) {
        m_arrays.push_back(std::make_unique<Array>());
        chosen = m_arrays.back().get();
        chosen->width = texture->Width();
        chosen->height = texture->Height();
        chosen->levels = texture->LevelCount();
        glGenTextures(1, &chosen->id);
    }
    auto slot = std::find(chosen->layers.begin(), chosen->layers.end(), nullptr);
    if (slot == chosen->layers.end()) {
        GLint maxLayers = 0;
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
        const size_t used = chosen->layers.size();
        Allocate(chosen, std::min(std::max<size_t>(1, 2 * used), static_cast<size_t>(maxLayers)));
        slot = chosen->layers.begin() + static_cast<std::ptrdiff_t>(used);
    }
    *slot = texture;
    texture->m_glLayer.array = chosen->id;
    texture->m_glLayer.layer = static_cast<int32_t>(slot - chosen->layers.begin());
    return chosen;
}

// New storage of that many layers, and the textures already there written again.
void TextureArrays::Allocate(Array* array, size_t capacity) {
    array->layers.resize(capacity, nullptr);
    m_cache->BindTexture(array->id);
    for (UINT level = 0; level < array->levels; ++level)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), GL_RGBA8,
                     static_cast<GLsizei>(std::max(1u, array->width >> level)),
                     static_cast<GLsizei>(std::max(1u, array->height >> level)),
                     static_cast<GLsizei>(capacity), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(array->levels - 1));
    for (size_t layer = 0; layer < capacity; ++layer)
        if (array->layers[layer] != nullptr)
            Write(*array, *array->layers[layer], static_cast<int>(layer));
}

void TextureArrays::Write(const Array& array, const Texture& texture, int layer) {
    m_cache->BindTexture(array.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (UINT level = 0; level < array.levels; ++level)
        // 0xAARRGGBB words, as OpenGL's BGRA read as 8_8_8_8_REV.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), 0, 0, layer,
                        static_cast<GLsizei>(texture.LevelWidth(level)),
                        static_cast<GLsizei>(texture.LevelHeight(level)), 1, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, texture.LevelPixels(level).data());
}

void TextureArrays::Remove(Texture* texture) {
    if (texture->m_glLayer.array == 0)
        return;
    for (auto it = m_arrays.begin(); it != m_arrays.end(); ++it) {
        Array& array = **it;
        if (array.id != texture->m_glLayer.array)
            continue;
        array.layers[static_cast<size_t>(texture->m_glLayer.layer)] = nullptr;
        if (std::all_of(array.layers.begin(), array.layers.end(),
                        [](const Texture* t) { return t == nullptr; })) {
            m_cache->Forget(array.id, 0);
            glDeleteTextures(1, &array.id);
            m_arrays.erase(it);
        }
        break;
    }
    texture->m_glLayer = TextureLayer{};
}
