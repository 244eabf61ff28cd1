#pragma once

#include <epoxy/gl.h>
#include <string>
#include <vector>

#include "platform/render/DrawBatch.h"
#include "platform/render/FixedFunctionProgram.h"
#include "platform/render/GlStateCache.h"

struct RenderStats;

// Makes the OpenGL calls of a batch: the fixed-function state through the cache, the texture
// and vertex layout, the uniform blocks when they changed, and one instanced draw. Also the
// upload of the game's buffers and textures and the deletion of their OpenGL objects.
class GlDrawer {
  public:
    explicit GlDrawer(RenderStats* stats) : m_stats(stats), m_cache(stats) {}
    GlDrawer(const GlDrawer&) = delete;
    GlDrawer& operator=(const GlDrawer&) = delete;
    ~GlDrawer();

    bool Make(std::string* error);
    GlStateCache& Cache() { return m_cache; }

    void Draw(const DrawBatch& batch, GLsizei backBufferHeight);

    void Upload(VertexBuffer* buffer);
    void Upload(Texture* texture);
    void Delete(VertexBuffer* buffer);
    void Delete(Texture* texture);

  private:
    void ApplyPipeline(const DrawState& state, GLsizei backBufferHeight);
    void BindTexture(const DrawState& state);
    void BindVertices(const DrawState& state);
    void UploadUniforms(const DrawBatch& batch);

    RenderStats* m_stats;
    GlStateCache m_cache;
    FixedFunctionProgram m_program;
    GLuint m_sampler = 0;
    GLuint m_white = 0;
    // Both blocks in one buffer, replaced whole when either changes, so that a draw still
    // waiting in the driver keeps the values it was made with.
    GLuint m_uniformBuffer = 0;
    size_t m_worldsOffset = 0;
    std::vector<unsigned char> m_uniforms;
    bool m_uniformsValid = false;
    int m_uniformWorlds = 0; // world transforms valid in m_uniforms
};
