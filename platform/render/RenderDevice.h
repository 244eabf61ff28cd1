#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/DrawBatch.h"
#include "platform/render/RenderTypes.h"

struct SDL_Window;

class BackBuffer;
class DrawGatherer;
class GlDrawer;
class RenderDevice;

// A resource of the device, counted: it starts with one reference, and the last Release frees
// it. Every resource is released before the device that made it.
class DeviceResource {
  public:
    DeviceResource(const DeviceResource&) = delete;
    DeviceResource& operator=(const DeviceResource&) = delete;

    uint32_t AddRef();
    uint32_t Release();

  protected:
    explicit DeviceResource(RenderDevice* device);
    virtual ~DeviceResource();

    RenderDevice* m_device;

  private:
    uint32_t m_references = 1;
};

// Vertices in one of the device's two layouts. Lock hands out the buffer's own copy in memory;
// what is written there is drawn after Unlock.
class VertexBuffer : public DeviceResource {
  public:
    // offset and size in bytes; size 0 locks from offset to the end.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    UINT Length() const { return static_cast<UINT>(m_bytes.size()); }
    DWORD Usage() const { return m_usage; }
    DWORD Fvf() const { return m_fvf; }
    D3DPOOL Pool() const { return m_pool; }
    bool IsLocked() const { return m_locked; }
    // The buffer's bytes as last unlocked, for tests.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

  private:
    friend class RenderDevice;
    friend class GlDrawer;
    VertexBuffer(RenderDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;

    std::vector<uint8_t> m_bytes;
    DWORD m_usage;
    DWORD m_fvf;
    D3DPOOL m_pool;
    bool m_locked = false;
    bool m_dirty = true;          // written since the last upload
    unsigned m_glBuffer = 0;      // made at the first draw
    unsigned m_glVertexArray = 0; // the attribute layout of the last draw from it
    VertexLayout m_glLayout;
};

// A texture of 32-bit ARGB pixels with its chain of mip levels, level 0 the largest; each level
// half the size of the one before (at least 1), down to the level count.
class Texture : public DeviceResource {
  public:
    // rect must be null: the whole level is locked.
    HRESULT LockRect(UINT level, LockedRect* locked, const void* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    UINT LevelCount() const { return static_cast<UINT>(m_levels.size()); }
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;
    D3DPOOL Pool() const { return m_pool; }
    // A level's pixels as last unlocked, top row first, for tests.
    const std::vector<uint32_t>& LevelPixels(UINT level) const { return m_levels[level]; }

  private:
    friend class RenderDevice;
    friend class GlDrawer;
    friend class TextureArrays;
    Texture(RenderDevice* device, UINT width, UINT height, UINT levels, D3DPOOL pool);
    ~Texture() override;

    UINT m_width;
    UINT m_height;
    std::vector<std::vector<uint32_t>> m_levels;
    D3DPOOL m_pool;
    int m_lockedLevel = -1;
    bool m_dirty = true;
    TextureLayer m_glLayer; // given at the first draw
};

// What one frame cost, counted from the last ResetStats: the game's draw calls, the OpenGL draw
// calls the device made of them, and the state changes it sent to OpenGL (each call that
// changes how the next draw is made: capabilities, depth and blend functions, viewport,
// bindings, sampler parameters, vertex layouts, uniform uploads).
struct RenderStats {
    int gameDraws = 0;
    int glDraws = 0;
    int glStateChanges = 0;
};

// The render device: an OpenGL 3.3 core context on an SDL window, offering the operations the
// game draws with, with their meanings:
// - Lit draws (LitVertex, 0x112) are transformed by world x view x projection (row vectors,
//   left-handed; depth 0 to 1 mapped to OpenGL's range) and, with lighting on, lit by one
//   directional light: colour = texel x clamp(material ambient x ambient state + material
//   diffuse x light diffuse x max(0, n . -L)), alpha = texel alpha x material diffuse alpha,
//   with n the vertex normal carried by the inverse transpose of the world transform. Light 0,
//   enabled and never described, is white and shines along +z in world space. With lighting off the
//   texel is drawn as it is.
// - Screen draws (ScreenVertex, 0x144) are pixel positions, never lit: texel x vertex colour.
// - Without a texture the texel is white.
// - A fresh device: counter-clockwise triangles (as seen on screen) culled, depth test on with
//   less-or-equal, depth writes on, solid fill, lighting on, alpha blending off, blend
//   factors one and zero, ambient 0, normals not renormalised, texture stage 0 modulating
//   texture by diffuse, linear filters, wrapped addressing; identity transforms; a material of
//   zeros.
// - Consecutive draws that share every state but their world transform and texture (one of the
//   same size) may be gathered into one OpenGL call (see SetGathering); the pixels are the
//   same as drawing them one by one.
// Every call returns S_OK or a failure; a failed call changes nothing.
class RenderDevice {
  public:
    // Before the window is made: the context the device will ask for (OpenGL 3.3 core, double
    // buffered, with a depth buffer of 24 bits when asked).
    static void RequestContext(bool depthBuffer);
    // For tests: the contexts asked for from now on want this OpenGL version in place of 3.3,
    // so that a device that cannot be made can be tried; 0, 0 goes back to 3.3.
    static void SetContextVersionForTests(int major, int minor);
    // Makes the context on the window (made with SDL_WINDOW_OPENGL) and the device on it, with
    // the back buffer the size of the window's drawable area.
    static HRESULT Create(SDL_Window* window, RenderDevice** device);
    // What the last failed Create said, for the error box.
    static const char* LastCreateError();

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Frees the device and its context.
    void Release();

    // The back buffer has a new size (the window was resized or changed mode): the viewport
    // covers it again. Managed resources stay.
    HRESULT Reset(UINT width, UINT height);
    UINT BackBufferWidth() const { return m_backBufferWidth; }
    UINT BackBufferHeight() const { return m_backBufferHeight; }
    HRESULT Present();
    // Waits for the display's refresh at Present when the driver honours it. Returns whether
    // it does.
    bool SetPresentInterval(int interval);
    const char* RendererName() const;

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               VertexBuffer** buffer, void* sharedHandle);
    // levels 0 makes the whole chain down to 1 by 1. Only D3DFMT_A8R8G8B8 (or UNKNOWN, read as
    // that) is made.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture, void* sharedHandle);

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) const;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
    HRESULT SetMaterial(const Material* material);
    HRESULT GetMaterial(Material* material) const;
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable) const;
    HRESULT SetTexture(DWORD stage, Texture* texture);
    HRESULT SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride);
    HRESULT SetFVF(DWORD fvf);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    // rects must be null with count 0: the whole viewport is cleared.
    HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT GetViewport(Viewport* viewport) const;
    HRESULT SetViewport(const Viewport* viewport);

    // Gathering of consecutive draws (on by default).
    void SetGathering(bool on);
    const RenderStats& Stats() const { return m_stats; }
    void ResetStats() { m_stats = {}; }
    // Resources alive on this device, for tests of their life cycle.
    int LiveVertexBuffers() const { return m_liveVertexBuffers; }
    int LiveTextures() const { return m_liveTextures; }
    // The pixels drawn since the last Present, ARGB, top row first.
    HRESULT ReadBackBuffer(std::vector<uint32_t>* pixels, UINT* width, UINT* height);

  private:
    friend class VertexBuffer;
    friend class Texture;

    RenderDevice(SDL_Window* window, void* context);
    ~RenderDevice();

    bool MakeDrawing();
    // A resource going away: draws held back that use it are made first.
    void Forget(VertexBuffer* buffer);
    void Forget(Texture* texture);
    // Validates a draw against the stream; the number of vertices it reads, or 0.
    UINT VerticesOfDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) const;

    SDL_Window* m_window;
    void* m_context;
    UINT m_backBufferWidth = 0;
    UINT m_backBufferHeight = 0;
    bool m_inScene = false;
    RenderStats m_stats;
    int m_liveVertexBuffers = 0;
    int m_liveTextures = 0;
    std::unique_ptr<GlDrawer> m_drawer;
    std::unique_ptr<BackBuffer> m_backBuffer;
    std::unique_ptr<DrawGatherer> m_gatherer;

    // The state the game set, as it set it; what draws read of it is in m_state.
    DrawState m_state;
    Matrix m_world;
    DWORD m_renderStates[256] = {};
    DWORD m_textureStages[8] = {};
    DWORD m_samplerStates[8] = {};
};
