#include "platform/render/RenderDevice.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <string>

namespace {

std::string g_createError;

float Channel(D3DCOLOR colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

} // namespace

// ---- resources ----

DeviceResource::DeviceResource(RenderDevice* device) : m_device(device) {
    m_device->ResourceMade(this);
}

DeviceResource::~DeviceResource() {
    m_device->ResourceFreed(this);
}

uint32_t DeviceResource::AddRef() {
    return ++m_references;
}

uint32_t DeviceResource::Release() {
    const uint32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

VertexBuffer::VertexBuffer(RenderDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceResource(device), m_bytes(length), m_usage(usage), m_fvf(fvf), m_pool(pool) {
    ++m_device->m_liveVertexBuffers;
}

VertexBuffer::~VertexBuffer() {
    if (m_device->m_stream == this)
        m_device->m_stream = nullptr;
    if (m_glBuffer != 0)
        glDeleteBuffers(1, &m_glBuffer);
    --m_device->m_liveVertexBuffers;
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    (void)flags;
    if (data == nullptr || m_locked || offset > m_bytes.size() || size > m_bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return S_OK;
}

HRESULT VertexBuffer::Unlock() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    m_dirty = true;
    return S_OK;
}

Texture::Texture(RenderDevice* device, UINT width, UINT height, UINT levels, D3DPOOL pool)
    : DeviceResource(device), m_width(width), m_height(height), m_pool(pool) {
    m_levels.resize(levels);
    for (UINT level = 0; level < levels; ++level)
        m_levels[level].assign(static_cast<size_t>(LevelWidth(level)) * LevelHeight(level), 0u);
    ++m_device->m_liveTextures;
}

Texture::~Texture() {
    if (m_device->m_texture == this)
        m_device->m_texture = nullptr;
    if (m_glTexture != 0)
        glDeleteTextures(1, &m_glTexture);
    --m_device->m_liveTextures;
}

UINT Texture::LevelWidth(UINT level) const {
    return std::max(1u, m_width >> level);
}
UINT Texture::LevelHeight(UINT level) const {
    return std::max(1u, m_height >> level);
}

HRESULT Texture::LockRect(UINT level, LockedRect* locked, const void* rect, DWORD flags) {
    (void)flags;
    if (locked == nullptr || rect != nullptr || level >= m_levels.size() || m_lockedLevel >= 0)
        return D3DERR_INVALIDCALL;
    m_lockedLevel = static_cast<int>(level);
    locked->Pitch = static_cast<int>(LevelWidth(level) * 4);
    locked->pBits = m_levels[level].data();
    return S_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (m_lockedLevel != static_cast<int>(level))
        return D3DERR_INVALIDCALL;
    m_lockedLevel = -1;
    m_dirty = true;
    return S_OK;
}

// ---- the device ----

void RenderDevice::RequestContext(bool depthBuffer) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 16 : 0);
}

HRESULT RenderDevice::Create(SDL_Window* window, RenderDevice** device) {
    if (window == nullptr || device == nullptr)
        return E_INVALIDARG;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        g_createError = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        return E_FAIL;
    }
    if (epoxy_gl_version() < 33) {
        g_createError = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return E_FAIL;
    }
    auto* made = new RenderDevice(window, context);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    made->Reset(static_cast<UINT>(width), static_cast<UINT>(height));
    *device = made;
    return S_OK;
}

const char* RenderDevice::LastCreateError() {
    return g_createError.c_str();
}

RenderDevice::RenderDevice(SDL_Window* window, void* context)
    : m_window(window), m_context(context) {
    for (int i = 0; i < 4; ++i)
        m_world.m[i][i] = m_view.m[i][i] = m_projection.m[i][i] = 1.0f;
    m_renderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
}

RenderDevice::~RenderDevice() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

void RenderDevice::Release() {
    delete this;
}

void RenderDevice::ResourceMade(DeviceResource*) {}
void RenderDevice::ResourceFreed(DeviceResource*) {}

HRESULT RenderDevice::Reset(UINT width, UINT height) {
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    m_viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return S_OK;
}

HRESULT RenderDevice::Present() {
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    SDL_GL_SwapWindow(m_window);
    return S_OK;
}

bool RenderDevice::SetPresentInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0 && SDL_GL_GetSwapInterval() == interval;
}

const char* RenderDevice::RendererName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

HRESULT RenderDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                         VertexBuffer** buffer, void* sharedHandle) {
    if (buffer == nullptr || sharedHandle != nullptr || length == 0)
        return D3DERR_INVALIDCALL;
    *buffer = new VertexBuffer(this, length, usage, fvf, pool);
    return S_OK;
}

HRESULT RenderDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, Texture** texture,
                                    void* sharedHandle) {
    (void)usage;
    if (texture == nullptr || sharedHandle != nullptr || width == 0 || height == 0 ||
        (format != D3DFMT_UNKNOWN && format != D3DFMT_A8R8G8B8))
        return D3DERR_INVALIDCALL;
    UINT full = 1;
    while ((width >> full) > 0 || (height >> full) > 0)
        ++full;
    if (levels == 0 || levels > full)
        levels = full;
    *texture = new Texture(this, width, height, levels, pool);
    return S_OK;
}

HRESULT RenderDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) {
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        m_world = *matrix;
        return S_OK;
    case D3DTS_VIEW:
        m_view = *matrix;
        return S_OK;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RenderDevice::GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) const {
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return S_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return S_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RenderDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= std::size(m_renderStates))
        return D3DERR_INVALIDCALL;
    m_renderStates[state] = value;
    return S_OK;
}

HRESULT RenderDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (value == nullptr || state >= std::size(m_renderStates))
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return S_OK;
}

HRESULT RenderDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                           DWORD value) {
    if (stage != 0 || type >= std::size(m_textureStages))
        return D3DERR_INVALIDCALL;
    m_textureStages[type] = value;
    return S_OK;
}

HRESULT RenderDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler != 0 || type >= std::size(m_samplerStates))
        return D3DERR_INVALIDCALL;
    m_samplerStates[type] = value;
    return S_OK;
}

HRESULT RenderDevice::SetMaterial(const Material* material) {
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    return S_OK;
}

HRESULT RenderDevice::GetMaterial(Material* material) const {
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return S_OK;
}

HRESULT RenderDevice::LightEnable(DWORD index, BOOL enable) {
    if (index != 0)
        return D3DERR_INVALIDCALL;
    m_lightEnabled = enable != FALSE;
    return S_OK;
}

HRESULT RenderDevice::SetTexture(DWORD stage, Texture* texture) {
    if (stage != 0)
        return D3DERR_INVALIDCALL;
    m_texture = texture;
    return S_OK;
}

HRESULT RenderDevice::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    m_stream = buffer;
    m_streamOffset = offset;
    m_streamStride = stride;
    return S_OK;
}

HRESULT RenderDevice::SetFVF(DWORD fvf) {
    m_fvf = fvf;
    return S_OK;
}

HRESULT RenderDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    (void)type;
    (void)startVertex;
    (void)primitiveCount;
    if (!m_inScene || m_stream == nullptr)
        return D3DERR_INVALIDCALL;
    ++m_stats.gameDraws;
    return S_OK;
}

HRESULT RenderDevice::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z,
                            DWORD stencil) {
    if (count != 0 || rects != nullptr)
        return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0),
                     Channel(colour, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    return S_OK;
}

HRESULT RenderDevice::BeginScene() {
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return S_OK;
}

HRESULT RenderDevice::EndScene() {
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return S_OK;
}

HRESULT RenderDevice::GetViewport(Viewport* viewport) const {
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return S_OK;
}

HRESULT RenderDevice::SetViewport(const Viewport* viewport) {
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    glViewport(static_cast<GLint>(viewport->X),
               static_cast<GLint>(m_backBufferHeight - viewport->Y - viewport->Height),
               static_cast<GLsizei>(viewport->Width), static_cast<GLsizei>(viewport->Height));
    return S_OK;
}

void RenderDevice::SetGathering(bool on) {
    m_gathering = on;
}

HRESULT RenderDevice::ReadBackBuffer(std::vector<uint32_t>* pixels, UINT* width, UINT* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr)
        return D3DERR_INVALIDCALL;
    const UINT w = m_backBufferWidth;
    const UINT h = m_backBufferHeight;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    pixels->resize(static_cast<size_t>(w) * h);
    for (UINT y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        for (UINT x = 0; x < w; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            (*pixels)[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(p[3]) << 24) |
                                                        (static_cast<uint32_t>(p[0]) << 16) |
                                                        (static_cast<uint32_t>(p[1]) << 8) | p[2];
        }
    }
    *width = w;
    *height = h;
    return S_OK;
}
