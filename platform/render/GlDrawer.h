#pragma once

#include <epoxy/gl.h>
#include <string>
#include <vector>

#include "platform/render/DrawBatch.h"
#include "platform/render/FixedFunctionProgram.h"
#include "platform/render/GlStateCache.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextureArrays.h"

struct RenderStats;

// Makes the OpenGL calls of a batch: the fixed-function state through the cache, the texture
// array and vertex layout, the uniform blocks when they changed, and one draw. Also the upload
// of the game's buffers and textures and the deletion of their OpenGL objects.
class GlDrawer {
  public:
    explicit GlDrawer(RenderStats* stats) : m_stats(stats), m_cache(stats), m_textures(&m_cache) {}
    GlDrawer(const GlDrawer&) = delete;
    GlDrawer& operator=(const GlDrawer&) = delete;
    ~GlDrawer();

    bool Make(std::string* error);
    GlStateCache& Cache() { return m_cache; }

    // Where the texture lies; null draws white.
    TextureLayer LayerOf(const Texture* texture) const;
    void Draw(const DrawBatch& batch, GLsizei backBufferHeight);

    // Whether uploading would change what draws made before read; a first upload does not.
    bool UploadChangesDrawn(const VertexBuffer* buffer) const { return buffer->m_glBuffer != 0; }
    bool UploadChangesDrawn(const Texture* texture) const {
        return m_textures.UploadChangesDrawn(texture);
    }
    void Upload(VertexBuffer* buffer);
    void Upload(Texture* texture) { m_textures.Upload(texture); }
    void Delete(VertexBuffer* buffer);
    void Delete(Texture* texture) { m_textures.Remove(texture); }

  private:
    void ApplyPipeline(const DrawState& state, GLsizei backBufferHeight);
    void BindTexture(const DrawBatch& batch);
    void BindVertices(const DrawState& state);
    void UploadUniforms(const DrawBatch& batch);

    RenderStats* m_stats;
    GlStateCache m_cache;
    TextureArrays m_textures;
    FixedFunctionProgram m_program;
    GLuint m_sampler = 0;
    // The three blocks in one buffer, given new storage at each change, so that a draw still
    // waiting in the driver keeps the values it was made with.
    GLuint m_uniformBuffer = 0;
    size_t m_worldsOffset = 0;
    size_t m_drawsOffset = 0;
    std::vector<unsigned char> m_uniforms; // what is uploaded
    // What the buffer holds now, to skip an upload that would change nothing.
    FixedFunctionBlock m_lastBlock{};
    std::vector<Matrix> m_lastWorlds;
    std::vector<DrawBatch::Draw> m_lastDraws;
    bool m_uniformsValid = false;
};
