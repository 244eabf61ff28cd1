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

float Channel(D3DCOLOR colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

FixedFunctionBlock MakeBlock(const DrawState& state) {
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
    return block;
}

} // namespace

GlDrawer::~GlDrawer() {
    if (m_white != 0)
        glDeleteTextures(1, &m_white);
    if (m_sampler != 0)
        glDeleteSamplers(1, &m_sampler);
    if (m_uniformBuffer != 0)
        glDeleteBuffers(1, &m_uniformBuffer);
}

bool GlDrawer::Make(std::string* error) {
    if (!m_program.Build(DrawBatch::kMaxInstances, error))
        return false;
    glGenSamplers(1, &m_sampler);
    glBindSampler(0, m_sampler);
    // What is drawn without a texture: a white texel.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_white);
    m_cache.BindTexture(m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    const size_t align = static_cast<size_t>(alignment);
    m_worldsOffset = (sizeof(FixedFunctionBlock) + align - 1) / align * align;
    const size_t worldsSize = sizeof(Matrix) * DrawBatch::kMaxInstances;
    m_uniforms.assign(m_worldsOffset + worldsSize, 0);
    glGenBuffers(1, &m_uniformBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, m_uniformBuffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_uniforms.size()), m_uniforms.data(),
                 GL_STREAM_DRAW);
    glBindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionBinding, m_uniformBuffer, 0,
                      sizeof(FixedFunctionBlock));
    glBindBufferRange(GL_UNIFORM_BUFFER, kWorldsBinding, m_uniformBuffer,
                      static_cast<GLintptr>(m_worldsOffset), static_cast<GLsizeiptr>(worldsSize));
    return true;
}

void GlDrawer::Draw(const DrawBatch& batch, GLsizei backBufferHeight) {
    ApplyPipeline(batch.state, backBufferHeight);
    BindTexture(batch.state);
    BindVertices(batch.state);
    UploadUniforms(batch);
    const GLenum mode = batch.type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    glDrawArraysInstanced(mode, static_cast<GLint>(batch.firstVertex),
                          static_cast<GLsizei>(batch.vertexCount), batch.instances);
    ++m_stats->glDraws;
}

void GlDrawer::ApplyPipeline(const DrawState& state, GLsizei backBufferHeight) {
    const Viewport& viewport = state.viewport;
    m_cache.Viewport(static_cast<GLint>(viewport.X),
                     backBufferHeight - static_cast<GLint>(viewport.Y + viewport.Height),
                     static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
    m_cache.DepthRange(viewport.MinZ, viewport.MaxZ);
    m_cache.Scissor(0, 0, 0, 0);

    // Culling is named by the winding seen on the screen, which OpenGL's window coordinates
    // show the same way.
    m_cache.Enable(GL_CULL_FACE, state.cullMode == D3DCULL_CW || state.cullMode == D3DCULL_CCW);
    if (state.cullMode == D3DCULL_CW)
        m_cache.FrontFace(GL_CCW);
    else if (state.cullMode == D3DCULL_CCW)
        m_cache.FrontFace(GL_CW);

    // Without the depth test OpenGL writes no depth either, as the game expects of z off.
    m_cache.Enable(GL_DEPTH_TEST, state.zEnable != D3DZB_FALSE);
    if (state.zEnable != D3DZB_FALSE) {
        m_cache.DepthFunc(DepthFunction(state.zFunc));
        m_cache.DepthMask(state.zWriteEnable != FALSE);
    }

    m_cache.Enable(GL_BLEND, state.alphaBlendEnable != FALSE);
    if (state.alphaBlendEnable != FALSE)
        m_cache.BlendFunc(BlendFactor(state.srcBlend), BlendFactor(state.destBlend));
    m_cache.PolygonMode(PolygonMode(state.fillMode));
}

void GlDrawer::BindTexture(const DrawState& state) {
    m_cache.BindTexture(state.texture != nullptr ? state.texture->m_glTexture : m_white);
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_MIN_FILTER,
                             MinFilter(state.minFilter, state.mipFilter));
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_MAG_FILTER,
                             state.magFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_WRAP_S, Wrap(state.addressU));
    m_cache.SamplerParameter(m_sampler, GL_TEXTURE_WRAP_T, Wrap(state.addressV));
}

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
    m_cache.Count(8);
}

void GlDrawer::UploadUniforms(const DrawBatch& batch) {
    const FixedFunctionBlock block = MakeBlock(batch.state);
    const bool screen = batch.state.fvf == kScreenVertexFormat;
    const size_t worldBytes = screen ? 0 : sizeof(Matrix) * static_cast<size_t>(batch.instances);
    unsigned char* worlds = m_uniforms.data() + m_worldsOffset;
    if (m_uniformsValid && std::memcmp(m_uniforms.data(), &block, sizeof(block)) == 0 &&
        std::memcmp(worlds, batch.worlds, worldBytes) == 0)
        return;
    std::memcpy(m_uniforms.data(), &block, sizeof(block));
    std::memcpy(worlds, batch.worlds, worldBytes);
    m_uniformsValid = true;
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_uniforms.size()), m_uniforms.data(),
                 GL_STREAM_DRAW);
    m_cache.Count();
}

void GlDrawer::Upload(VertexBuffer* buffer) {
    if (buffer->m_glBuffer == 0)
        glGenBuffers(1, &buffer->m_glBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->m_glBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer->m_bytes.size()),
                 buffer->m_bytes.data(),
                 (buffer->m_usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffer->m_dirty = false;
}

void GlDrawer::Upload(Texture* texture) {
    if (texture->m_glTexture == 0)
        glGenTextures(1, &texture->m_glTexture);
    m_cache.BindTexture(texture->m_glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const UINT levels = texture->LevelCount();
    for (UINT level = 0; level < levels; ++level) {
        // 0xAARRGGBB words, as OpenGL's BGRA read as 8_8_8_8_REV.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                     static_cast<GLsizei>(texture->LevelWidth(level)),
                     static_cast<GLsizei>(texture->LevelHeight(level)), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, texture->m_levels[level].data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    texture->m_dirty = false;
}

void GlDrawer::Delete(VertexBuffer* buffer) {
    m_cache.Forget(0, buffer->m_glVertexArray);
    if (buffer->m_glVertexArray != 0)
        glDeleteVertexArrays(1, &buffer->m_glVertexArray);
    if (buffer->m_glBuffer != 0)
        glDeleteBuffers(1, &buffer->m_glBuffer);
    buffer->m_glVertexArray = 0;
    buffer->m_glBuffer = 0;
}

void GlDrawer::Delete(Texture* texture) {
    m_cache.Forget(texture->m_glTexture, 0);
    if (texture->m_glTexture != 0)
        glDeleteTextures(1, &texture->m_glTexture);
    texture->m_glTexture = 0;
}
