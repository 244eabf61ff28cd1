/*
 * Turns one DrawBatch into OpenGL calls. Make runs once before any Draw, with a context current,
 * and leaves the sampler and uniform buffer bound for the draws that follow. Draw sends pipeline
 * state, texture and vertex layout, then the uniforms MakeBlock fills, then a single draw call.
 * Vertex layouts and uniform contents are checked here against what was last sent, the other state
 * in m_cache. A vertex buffer needs its Upload before a Draw reads it.
 */
#include "platform/render/GlDrawer.h"

#include <cstring>

#include "platform/render/Matrix.h"
#include "platform/render/RenderDevice.h"

namespace {

GLenum DepthFunction(DWORD function) {
    switch (function) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    case D3DCMP_ALWAYS:
        return GL_ALWAYS;
    default:
        return GL_LEQUAL;
    }
}

GLenum BlendFactor(DWORD factor) {
    switch (factor) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

GLenum PolygonMode(DWORD fill) {
    switch (fill) {
    case D3DFILL_POINT:
        return GL_POINT;
    case D3DFILL_WIREFRAME:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}

// OpenGL has one setting for what Direct3D splits in two: min picks texels within a level, mip
// picks between levels. Without a mip filter only the base level is sampled.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min == D3DTEXF_LINEAR;
    switch (mip) {
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

GLint Wrap(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

void Store(float out[4], const ColorValue& colour) {
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

// Takes one byte of 0xAARRGGBB to the range 0 to 1: for 0xFF804020 a shift of 16 gives 0x80, so
// 128 / 255, about 0.5.
float Channel(D3DCOLOR colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

FixedFunctionBlock MakeBlock(const DrawBatch& batch) {
    const DrawState& state = batch.state;
    // Zeroed, because UploadUniforms compares whole blocks byte by byte and the members not set
    // below must compare equal.
    FixedFunctionBlock block{};
    Matrix viewProjection;
    D3DXMatrixMultiply(&viewProjection, &state.view, &state.projection);
    std::memcpy(block.viewProjection, viewProjection.m, sizeof(block.viewProjection));
    Store(block.materialDiffuse, state.material.Diffuse);
    Store(block.materialAmbient, state.material.Ambient);
    block.ambientLight[0] = Channel(state.ambient, 16);
    block.ambientLight[1] = Channel(state.ambient, 8);
    block.ambientLight[2] = Channel(state.ambient, 0);
    block.ambientLight[3] = Channel(state.ambient, 24);
    // Light 0 as it is before anything describes it: white, shining along +z.
    const float light = state.lightEnabled ? 1.0f : 0.0f;
    for (float& channel : block.lightDiffuse)
        channel = light;
    block.lightDirection[2] = 1.0f;
    block.viewportSize[0] = static_cast<float>(state.viewport.Width);
    block.viewportSize[1] = static_cast<float>(state.viewport.Height);
    ShadeMode mode = state.lighting ? ShadeMode::Lit : ShadeMode::Unlit;
    if (state.fvf == kScreenVertexFormat)
        mode = ShadeMode::Screen;
    block.mode[0] = static_cast<GLint>(mode);
    block.mode[1] = state.normalizeNormals ? 1 : 0;
    // The shader finds a vertex's draw from these two: with firstVertex 12 and 6 vertices per
    // draw, vertex 19 gives (19 - 12) / 6 = 1, the second draw. In an instanced call this quotient
    // is 0 and gl_InstanceID picks the draw.
    block.mode[2] = static_cast<GLint>(batch.firstVertex);
    block.mode[3] = static_cast<GLint>(batch.verticesPerDraw);
    return block;
}

// Rounds offset up to a multiple of alignment, which must not be 0: 176 at 256 gives (176 + 255) /
// 256 * 256 = 256, and 256 stays 256.
size_t Aligned(size_t offset, size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

} // namespace

GlDrawer::~GlDrawer() {
    if (m_sampler != 0)
        glDeleteSamplers(1, &m_sampler);
    if (m_uniformBuffer != 0)
        glDeleteBuffers(1, &m_uniformBuffer);
}

bool GlDrawer::Make(std::string* error) {
    if (!m_program.Build(DrawBatch::kMaxDraws, DrawBatch::kMaxWorlds, error))
        return false;
    glGenSamplers(1, &m_sampler);
    // A sampler object bound to unit 0 overrides the filter and wrap settings of whichever texture
    // is bound there, so BindTexture sets them in one place.
    glBindSampler(0, m_sampler);
    m_textures.MakeWhite();

    GLint alignment = 1;
    // glBindBufferRange refuses an offset that is not a multiple of this, hence the rounding of
    // both offsets below.
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    const size_t align = static_cast<size_t>(alignment);
    const size_t worldsSize = sizeof(Matrix) * DrawBatch::kMaxWorlds;
    const size_t drawsSize = 4 * sizeof(GLint) * DrawBatch::kMaxDraws; // std140: ivec4 each
    m_worldsOffset = Aligned(sizeof(FixedFunctionBlock), align);
    m_drawsOffset = Aligned(m_worldsOffset + worldsSize, align);
    m_uniforms.assign(m_drawsOffset + drawsSize, 0);
    glGenBuffers(1, &m_uniformBuffer);
    // This binding stays in place: UploadUniforms calls glBufferData without binding again. It
    // also keeps the size, so the three ranges below go on fitting the new storage.
    glBindBuffer(GL_UNIFORM_BUFFER, m_uniformBuffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_uniforms.size()), m_uniforms.data(),
                 GL_STREAM_DRAW);
    glBindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionBinding, m_uniformBuffer, 0,
                      sizeof(FixedFunctionBlock));
    glBindBufferRange(GL_UNIFORM_BUFFER, kWorldsBinding, m_uniformBuffer,
                      static_cast<GLintptr>(m_worldsOffset), static_cast<GLsizeiptr>(worldsSize));
    glBindBufferRange(GL_UNIFORM_BUFFER, kDrawsBinding, m_uniformBuffer,
                      static_cast<GLintptr>(m_drawsOffset), static_cast<GLsizeiptr>(drawsSize));
    return true;
}

TextureLayer GlDrawer::LayerOf(const Texture* texture) const {
    if (texture == nullptr)
        return TextureLayer{m_textures.White(), 0};
    return texture->m_glLayer;
}

void GlDrawer::Draw(const DrawBatch& batch, GLsizei backBufferHeight) {
    ApplyPipeline(batch.state, backBufferHeight);
    BindTexture(batch);
    BindVertices(batch.state);
    UploadUniforms(batch);
    const GLenum mode = batch.type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    const GLint first = static_cast<GLint>(batch.firstVertex);
    // A run is one long list: 4 draws of 6 vertices become 24 vertices. Instances draw the same 6
    // vertices 4 times. Join lets no strip follow on, so a strip batch is a single draw or
    // instanced.
    if (batch.instanced)
        glDrawArraysInstanced(mode, first, static_cast<GLsizei>(batch.verticesPerDraw),
                              batch.drawCount);
    else
        glDrawArrays(mode, first, static_cast<GLsizei>(batch.verticesPerDraw) * batch.drawCount);
    ++m_stats->glDraws;
}

void GlDrawer::ApplyPipeline(const DrawState& state, GLsizei backBufferHeight) {
    const Viewport& viewport = state.viewport;
    // Direct3D counts Y down from the top, OpenGL up from the bottom: at a back buffer height of
    // 600, Y 100 and Height 200 give 600 - 300 = 300.
    m_cache.Viewport(static_cast<GLint>(viewport.X),
                     backBufferHeight - static_cast<GLint>(viewport.Y + viewport.Height),
                     static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
    m_cache.DepthRange(viewport.MinZ, viewport.MaxZ);
    m_cache.Scissor(0, 0, 0, 0);

    // Culling is named by the winding seen on the screen, which OpenGL's window coordinates
    // show the same way.
    m_cache.Enable(GL_CULL_FACE, state.cullMode == D3DCULL_CW || state.cullMode == D3DCULL_CCW);
    // Direct3D names the winding to drop, OpenGL the one that faces front. With OpenGL's default
    // of culling back faces, dropping clockwise triangles means calling counter-clockwise ones
    // front.
    if (state.cullMode == D3DCULL_CW)
        m_cache.FrontFace(GL_CCW);
    else if (state.cullMode == D3DCULL_CCW)
        m_cache.FrontFace(GL_CW);

    // Without the depth test OpenGL writes no depth either, as the game expects of z off.
    m_cache.Enable(GL_DEPTH_TEST, state.zEnable != D3DZB_FALSE);
    // With the test off, function and mask have no effect on a draw, so they are left alone, and a
    // later draw with the test on sets its own.
    if (state.zEnable != D3DZB_FALSE) {
        m_cache.DepthFunc(DepthFunction(state.zFunc));
        m_cache.DepthMask(state.zWriteEnable != FALSE);
    }

    m_cache.Enable(GL_BLEND, state.alphaBlendEnable != FALSE);
    if (state.alphaBlendEnable != FALSE)
        m_cache.BlendFunc(BlendFactor(state.srcBlend), BlendFactor(state.destBlend));
    m_cache.PolygonMode(PolygonMode(state.fillMode));
}

void GlDrawer::BindTexture(const DrawBatch& batch) {
    const DrawState& state = batch.state;
    m_cache.BindTexture(batch.textureArray);
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_MIN_FILTER,
                             MinFilter(state.minFilter, state.mipFilter));
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_MAG_FILTER,
                             state.magFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_WRAP_S, Wrap(state.addressU));
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_WRAP_T, Wrap(state.addressV));
}

// A vertex array remembers attribute pointers and the buffer they read, so each VertexBuffer keeps
// one along with the layout last put into it. The pointers are set again only when format, stride
// or offset differ; a buffer drawn alternately at two offsets pays for the setup each time.
// state.stream must not be null.
void GlDrawer::BindVertices(const DrawState& state) {
    VertexBuffer* buffer = state.stream;
    if (buffer->m_glVertexArray == 0)
        glGenVertexArrays(1, &buffer->m_glVertexArray);
    m_cache.BindVertexArray(buffer->m_glVertexArray);
    VertexLayout& layout = buffer->m_glLayout;
    if (layout.fvf == state.fvf && layout.stride == state.stride &&
        layout.offset == state.streamOffset)
        return;
    layout = VertexLayout{state.fvf, state.stride, state.streamOffset};

    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_glBuffer);
    const auto at = [&](size_t offset) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(state.streamOffset + offset));
    };
    const GLsizei stride = static_cast<GLsizei>(state.stride);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    if (state.fvf == kLitVertexFormat) {
        glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(LitVertex, x)));
        glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(LitVertex, nx)));
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(LitVertex, u)));
        glEnableVertexAttribArray(kNormalAttribute);
        // An earlier layout may have left this attribute on. The lit and unlit paths of the shader
        // never read the colour.
        glDisableVertexAttribArray(kColourAttribute);
    } else {
        glVertexAttribPointer(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(ScreenVertex, x)));
        // 0xAARRGGBB in memory is B, G, R, A.
        glVertexAttribPointer(kColourAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(offsetof(ScreenVertex, diffuse)));
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(ScreenVertex, u)));
        glEnableVertexAttribArray(kColourAttribute);
        glDisableVertexAttribArray(kNormalAttribute);
    }
    // Either branch makes eight calls: one buffer bind, three pointers, three enables and one
    // disable.
    m_cache.Count(8);
}

void GlDrawer::UploadUniforms(const DrawBatch& batch) {
    const FixedFunctionBlock block = MakeBlock(batch);
    const size_t worlds = static_cast<size_t>(batch.worldCount);
    const size_t draws = static_cast<size_t>(batch.drawCount);
    // Having at least as many entries is enough: after 5 draws were uploaded, a batch equal to the
    // first 3 can use the buffer as it stands. The comparison is bytewise, so 0.0 and -0.0 differ
    // and cost just an upload.
    if (m_uniformsValid && std::memcmp(&m_lastBlock, &block, sizeof(block)) == 0 &&
        m_lastWorlds.size() >= worlds && m_lastDraws.size() >= draws &&
        std::memcmp(m_lastWorlds.data(), batch.worlds, worlds * sizeof(Matrix)) == 0 &&
        std::memcmp(m_lastDraws.data(), batch.draws, draws * sizeof(DrawBatch::Draw)) == 0)
        return;
    m_uniformsValid = true;
    m_lastBlock = block;
    m_lastWorlds.assign(batch.worlds, batch.worlds + worlds);
    m_lastDraws.assign(batch.draws, batch.draws + draws);

    // One upload of the whole buffer: new storage, and a single call. std140 keeps each draw
    // in an ivec4.
    unsigned char* bytes = m_uniforms.data();
    std::memcpy(bytes, &block, sizeof(block));
    std::memcpy(bytes + m_worldsOffset, batch.worlds, worlds * sizeof(Matrix));
    auto* table = reinterpret_cast<GLint*>(bytes + m_drawsOffset);
    for (size_t i = 0; i < draws; ++i) {
        // Draw 3 fills table[12] and table[13]; the other two components stay 0 from Make.
        table[4 * i] = batch.draws[i].world;
        table[4 * i + 1] = batch.draws[i].layer;
    }
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_uniforms.size()), bytes,
                 GL_STREAM_DRAW);
    m_cache.Count();
}

// Replaces the whole contents under the same buffer name, so pointers recorded in the vertex array
// stay good. Draws still held back in DrawGatherer would read the new bytes, so they must be
// flushed first; UploadChangesDrawn tells when.
void GlDrawer::Upload(VertexBuffer* buffer) {
    if (buffer->m_glBuffer == 0)
        glGenBuffers(1, &buffer->m_glBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_glBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer->m_bytes.size()),
                 buffer->m_bytes.data(),
                 (buffer->m_usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffer->m_dirty = false;
}

void GlDrawer::Delete(VertexBuffer* buffer) {
    m_cache.Forget(0, buffer->m_glVertexArray);
    if (buffer->m_glVertexArray != 0)
        glDeleteVertexArrays(1, &buffer->m_glVertexArray);
    if (buffer->m_glBuffer != 0)
        glDeleteBuffers(1, &buffer->m_glBuffer);
    // Zero marks that no object exists, so a second Delete deletes nothing and Upload makes a new
    // buffer.
    buffer->m_glVertexArray = 0;
    buffer->m_glBuffer = 0;
}
