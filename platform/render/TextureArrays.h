#pragma once

#include <epoxy/gl.h>
#include <memory>
#include <vector>

#include "platform/render/RenderTypes.h"

class GlStateCache;
class Texture;

// The game's textures on the OpenGL side: each is a layer of an array texture that holds the
// textures of its size and level count, so that draws of different textures can be gathered
// and a change of texture costs no change of OpenGL state. An array grows, doubling, as
// textures of its size are made.
class TextureArrays {
  public:
    explicit TextureArrays(GlStateCache* cache) : m_cache(cache) {}
    TextureArrays(const TextureArrays&) = delete;
    TextureArrays& operator=(const TextureArrays&) = delete;
    ~TextureArrays();

    // The white texel drawn where there is no texture.
    void MakeWhite();
    GLuint White() const { return m_white; }
    // Gives the texture its layer, when it has none, and writes its levels there.
    void Upload(Texture* texture);
    // Whether that upload would change what a draw made before it reads: the texture's own
    // layer, or an array that has to grow.
    bool UploadChangesDrawn(const Texture* texture) const;
    // The texture's layer is free again; an array left empty is deleted.
    void Remove(Texture* texture);

  private:
    struct Array {
        GLuint id = 0;
        UINT width = 0;
        UINT height = 0;
        UINT levels = 0;
        std::vector<Texture*> layers; // null where free; the size is the capacity
    };

    // The array of the texture's size with room for it, if any.
    Array* Room(const Texture* texture) const;
    Array* Place(Texture* texture);
    void Allocate(Array* array, size_t capacity);
    void Write(const Array& array, const Texture& texture, int layer);

    GlStateCache* m_cache;
    std::vector<std::unique_ptr<Array>> m_arrays;
    GLuint m_white = 0;
};
