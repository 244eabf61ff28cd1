#include <algorithm>

#include "platform/render/RenderDevice.h"

DeviceResource::DeviceResource(RenderDevice* device) : m_device(device) {}

DeviceResource::~DeviceResource() = default;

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
    m_device->Forget(this);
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
    m_device->Forget(this);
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
