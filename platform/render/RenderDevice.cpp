#include "platform/render/RenderDevice.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <string>

#include "platform/render/BackBuffer.h"
#include "platform/render/DrawGatherer.h"
#include "platform/render/GlDrawer.h"
#include "platform/render/Matrix.h"

namespace {

std::string g_createError;
int g_testMajorVersion = 0;
int g_testMinorVersion = 0;

float Channel(D3DCOLOR colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

UINT VertexSize(DWORD fvf) {
    switch (fvf) {
    case kLitVertexFormat:
        return sizeof(LitVertex);
    case kScreenVertexFormat:
        return sizeof(ScreenVertex);
    default:
        return 0;
    }
}

} // namespace

void RenderDevice::SetContextVersionForTests(int major, int minor) {
    g_testMajorVersion = major;
    g_testMinorVersion = minor;
}

void RenderDevice::RequestContext(bool depthBuffer) {
    const bool tested = g_testMajorVersion != 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, tested ? g_testMajorVersion : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, tested ? g_testMinorVersion : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
}

HRESULT RenderDevice::Create(SDL_Window* window, RenderDevice** device) {
    if (window == nullptr || device == nullptr)
        return E_INVALIDARG;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        g_createError = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        return E_FAIL;
    }
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        g_createError = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return E_FAIL;
    }
    auto* made = new RenderDevice(window, context);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (!made->MakeDrawing() ||
        FAILED(made->Reset(static_cast<UINT>(width), static_cast<UINT>(height)))) {
        if (g_createError.empty())
            g_createError = "cannot make the back buffer";
        made->Release();
        return E_FAIL;
    }
    *device = made;
    return S_OK;
}

const char* RenderDevice::LastCreateError() {
    return g_createError.c_str();
}

RenderDevice::RenderDevice(SDL_Window* window, void* context)
    : m_window(window), m_context(context) {
    D3DXMatrixIdentity(&m_world);
    D3DXMatrixIdentity(&m_state.view);
    D3DXMatrixIdentity(&m_state.projection);
    m_renderStates[D3DRS_ZENABLE] = m_state.zEnable;
    m_renderStates[D3DRS_FILLMODE] = m_state.fillMode;
    m_renderStates[D3DRS_ZWRITEENABLE] = m_state.zWriteEnable;
    m_renderStates[D3DRS_SRCBLEND] = m_state.srcBlend;
    m_renderStates[D3DRS_DESTBLEND] = m_state.destBlend;
    m_renderStates[D3DRS_CULLMODE] = m_state.cullMode;
    m_renderStates[D3DRS_ZFUNC] = m_state.zFunc;
    m_renderStates[D3DRS_LIGHTING] = m_state.lighting;
    m_textureStages[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    m_textureStages[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_textureStages[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    m_textureStages[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    m_textureStages[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    m_textureStages[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    m_samplerStates[D3DSAMP_ADDRESSU] = m_state.addressU;
    m_samplerStates[D3DSAMP_ADDRESSV] = m_state.addressV;
    m_samplerStates[D3DSAMP_MAGFILTER] = m_state.magFilter;
    m_samplerStates[D3DSAMP_MINFILTER] = m_state.minFilter;
    m_samplerStates[D3DSAMP_MIPFILTER] = m_state.mipFilter;
}

bool RenderDevice::MakeDrawing() {
    g_createError.clear();
    m_drawer = std::make_unique<GlDrawer>(&m_stats);
    m_backBuffer = std::make_unique<BackBuffer>();
    m_gatherer = std::make_unique<DrawGatherer>(
        [this](const DrawBatch& batch) { m_drawer->Draw(batch, m_backBufferHeight); });
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    m_backBuffer->Make(width, height);
    return m_drawer->Make(&g_createError);
}

RenderDevice::~RenderDevice() {
    m_gatherer.reset();
    m_backBuffer.reset();
    m_drawer.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

void RenderDevice::Release() {
    delete this;
}

void RenderDevice::Forget(VertexBuffer* buffer) {
    if (m_state.stream == buffer)
        m_state.stream = nullptr;
    if (buffer->m_glBuffer == 0)
        return;
    m_gatherer->Flush();
    m_drawer->Delete(buffer);
}

void RenderDevice::Forget(Texture* texture) {
    if (m_state.texture == texture)
        m_state.texture = nullptr;
    if (texture->m_glLayer.array == 0)
        return;
    m_gatherer->Flush();
    m_drawer->Delete(texture);
}

HRESULT RenderDevice::Reset(UINT width, UINT height) {
    m_gatherer->Flush();
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    if (!m_backBuffer->Resize(w, h, m_backBuffer->WindowFits(w, h, drawableWidth, drawableHeight)))
        return D3DERR_INVALIDCALL;
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    m_state.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    return S_OK;
}

HRESULT RenderDevice::Present() {
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_gatherer->Flush();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    // The copy is clipped by the scissor test.
    m_drawer->Cache().Scissor(0, 0, 0, 0);
    m_backBuffer->CopyToWindow(width, height);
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
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > static_cast<UINT>(largest) || height > static_cast<UINT>(largest))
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
        m_state.view = *matrix;
        return S_OK;
    case D3DTS_PROJECTION:
        m_state.projection = *matrix;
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
        *matrix = m_state.view;
        return S_OK;
    case D3DTS_PROJECTION:
        *matrix = m_state.projection;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RenderDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= std::size(m_renderStates))
        return D3DERR_INVALIDCALL;
    m_renderStates[state] = value;
    switch (state) {
    case D3DRS_ZENABLE:
        m_state.zEnable = value;
        break;
    case D3DRS_FILLMODE:
        m_state.fillMode = value;
        break;
    case D3DRS_ZWRITEENABLE:
        m_state.zWriteEnable = value;
        break;
    case D3DRS_SRCBLEND:
        m_state.srcBlend = value;
        break;
    case D3DRS_DESTBLEND:
        m_state.destBlend = value;
        break;
    case D3DRS_CULLMODE:
        m_state.cullMode = value;
        break;
    case D3DRS_ZFUNC:
        m_state.zFunc = value;
        break;
    case D3DRS_ALPHABLENDENABLE:
        m_state.alphaBlendEnable = value;
        break;
    case D3DRS_LIGHTING:
        m_state.lighting = value;
        break;
    case D3DRS_AMBIENT:
        m_state.ambient = value;
        break;
    case D3DRS_NORMALIZENORMALS:
        m_state.normalizeNormals = value;
        break;
    default: // dithering and specular light change nothing the device draws
        break;
    }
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
    // Kept as set: stage 0 always modulates texture by diffuse, as the game sets it.
    m_textureStages[type] = value;
    return S_OK;
}

HRESULT RenderDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                           DWORD* value) const {
    if (value == nullptr || stage != 0 || type >= std::size(m_textureStages))
        return D3DERR_INVALIDCALL;
    *value = m_textureStages[type];
    return S_OK;
}

HRESULT RenderDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler != 0 || type >= std::size(m_samplerStates))
        return D3DERR_INVALIDCALL;
    m_samplerStates[type] = value;
    switch (type) {
    case D3DSAMP_ADDRESSU:
        m_state.addressU = value;
        break;
    case D3DSAMP_ADDRESSV:
        m_state.addressV = value;
        break;
    case D3DSAMP_MAGFILTER:
        m_state.magFilter = value;
        break;
    case D3DSAMP_MINFILTER:
        m_state.minFilter = value;
        break;
    case D3DSAMP_MIPFILTER:
        m_state.mipFilter = value;
        break;
    }
    return S_OK;
}

HRESULT RenderDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const {
    if (value == nullptr || sampler != 0 || type >= std::size(m_samplerStates))
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[type];
    return S_OK;
}

HRESULT RenderDevice::SetMaterial(const Material* material) {
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    m_state.material = *material;
    return S_OK;
}

HRESULT RenderDevice::GetMaterial(Material* material) const {
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return S_OK;
}

HRESULT RenderDevice::LightEnable(DWORD index, BOOL enable) {
    if (index != 0)
        return D3DERR_INVALIDCALL;
    m_state.lightEnabled = enable != FALSE ? TRUE : FALSE;
    return S_OK;
}

HRESULT RenderDevice::GetLightEnable(DWORD index, BOOL* enable) const {
    if (enable == nullptr || index != 0)
        return D3DERR_INVALIDCALL;
    *enable = static_cast<BOOL>(m_state.lightEnabled);
    return S_OK;
}

HRESULT RenderDevice::SetTexture(DWORD stage, Texture* texture) {
    if (stage != 0)
        return D3DERR_INVALIDCALL;
    m_state.texture = texture;
    return S_OK;
}

HRESULT RenderDevice::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    m_state.stream = buffer;
    m_state.streamOffset = offset;
    m_state.stride = stride;
    return S_OK;
}

HRESULT RenderDevice::SetFVF(DWORD fvf) {
    m_state.fvf = fvf;
    return S_OK;
}

UINT RenderDevice::VerticesOfDraw(D3DPRIMITIVETYPE type, UINT startVertex,
                                  UINT primitiveCount) const {
    const VertexBuffer* stream = m_state.stream;
    const UINT vertexSize = VertexSize(m_state.fvf);
    if (stream == nullptr || stream->IsLocked() || vertexSize == 0 || m_state.stride < vertexSize ||
        primitiveCount == 0)
        return 0;
    if (m_state.texture != nullptr && m_state.texture->m_lockedLevel >= 0)
        return 0;
    uint64_t vertices = 0;
    if (type == D3DPT_TRIANGLELIST)
        vertices = uint64_t{3} * primitiveCount;
    else if (type == D3DPT_TRIANGLESTRIP)
        vertices = uint64_t{primitiveCount} + 2;
    else
        return 0;
    // Every vertex read lies inside the buffer.
    const uint64_t end = uint64_t{m_state.streamOffset} +
                         (uint64_t{startVertex} + vertices - 1) * m_state.stride + vertexSize;
    if (end > stream->Length())
        return 0;
    return static_cast<UINT>(vertices);
}

HRESULT RenderDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    const UINT vertices = VerticesOfDraw(type, startVertex, primitiveCount);
    if (vertices == 0)
        return D3DERR_INVALIDCALL;
    ++m_stats.gameDraws;
    // New contents go up only after the draws held back have been made with the old.
    VertexBuffer* stream = m_state.stream;
    Texture* texture = m_state.texture;
    if (stream->m_dirty) {
        if (m_drawer->UploadChangesDrawn(stream))
            m_gatherer->Flush();
        m_drawer->Upload(stream);
    }
    if (texture != nullptr && texture->m_dirty) {
        if (m_drawer->UploadChangesDrawn(texture))
            m_gatherer->Flush();
        m_drawer->Upload(texture);
    }
    // Pixel positions read no world transform, so it does not keep them apart.
    static const Matrix kNoWorld{};
    const bool screen = m_state.fvf == kScreenVertexFormat;
    m_gatherer->Add(m_state, m_drawer->LayerOf(texture), screen ? kNoWorld : m_world, type,
                    startVertex, vertices);
    return S_OK;
}

HRESULT RenderDevice::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z,
                            DWORD stencil) {
    if (count != 0 || rects != nullptr)
        return D3DERR_INVALIDCALL;
    m_gatherer->Flush();
    GlStateCache& cache = m_drawer->Cache();
    const Viewport& viewport = m_state.viewport;
    const bool whole = viewport.X == 0 && viewport.Y == 0 && viewport.Width == m_backBufferWidth &&
                       viewport.Height == m_backBufferHeight;
    if (whole)
        cache.Scissor(0, 0, 0, 0);
    else
        cache.Scissor(static_cast<GLint>(viewport.X),
                      static_cast<GLint>(m_backBufferHeight - viewport.Y - viewport.Height),
                      static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0),
                     Channel(colour, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        // The depth buffer is cleared whatever the game's z writes are.
        cache.DepthMask(true);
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
    m_gatherer->Flush();
    m_inScene = false;
    return S_OK;
}

HRESULT RenderDevice::GetViewport(Viewport* viewport) const {
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return S_OK;
}

HRESULT RenderDevice::SetViewport(const Viewport* viewport) {
    if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X > m_backBufferWidth || viewport->Width > m_backBufferWidth - viewport->X ||
        viewport->Y > m_backBufferHeight || viewport->Height > m_backBufferHeight - viewport->Y)
        return D3DERR_INVALIDCALL;
    m_state.viewport = *viewport;
    return S_OK;
}

void RenderDevice::SetGathering(bool on) {
    m_gatherer->SetEnabled(on);
}

HRESULT RenderDevice::ReadBackBuffer(std::vector<uint32_t>* pixels, UINT* width, UINT* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr)
        return D3DERR_INVALIDCALL;
    m_gatherer->Flush();
    m_backBuffer->Read(pixels);
    *width = m_backBufferWidth;
    *height = m_backBufferHeight;
    return S_OK;
}
