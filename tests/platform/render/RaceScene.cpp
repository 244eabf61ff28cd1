#include "tests/platform/render/RaceScene.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/Matrix.h"

namespace test {

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kTextQuads = 20;

// Track surfaces, in the order of the game's texture table.
enum Surface { Floor, LineA, LineB, LowerWall, UpperWall, Ceiling };

// A checker of two colours with its mip chain, so that every surface is told apart.
TexturePtr MakeChecker(RenderDevice* device, uint32_t a, uint32_t b, int size = 64) {
    return MakeTexture(device, size, size, 0, [a, b, size](int x, int y, int level) {
        const int cell = std::max(1, (size / 8) >> level);
        return ((x / cell + y / cell) % 2 == 0) ? a : b;
    });
}

// The same small deterministic sequence on every run.
uint32_t Next(uint32_t* seed) {
    *seed = *seed * 1664525u + 1013904223u;
    return *seed >> 8;
}

} // namespace

RaceScene::RaceScene(RenderDevice* device, int steps, int objects, bool tunnel) : m_device(device) {
    const uint32_t colours[6][2] = {{0xFFD0B040u, 0xFFB09030u}, {0xFFFFFFFFu, 0xFFE0E0E0u},
                                    {0xFFFFE040u, 0xFFE0C020u}, {0xFF805030u, 0xFF604020u},
                                    {0xFFA0A080u, 0xFF808060u}, {0xFFC0C040u, 0xFF909020u}};
    for (const auto& pair : colours)
        m_trackTextures.push_back(MakeChecker(device, pair[0], pair[1]));
    // Sizes as various as the game's pictures.
    m_coinTexture = MakeChecker(device, 0xFFFFD700u, 0xFFC09000u, 32);
    m_obstacleTexture = MakeChecker(device, 0xFFE02020u, 0xFF202020u, 32);
    m_skyTexture = MakeChecker(device, 0xFF4080E0u, 0xFF3070C0u, 128);
    m_fontTexture = MakeChecker(device, 0xFFFFFFFFu, 0x00FFFFFFu, 16);

    // The tunnel's quads, group by group as the game lays them out.
    std::vector<LitVertex> track;
    const auto quad = [&](Surface kind, Vector3 c0, Vector3 c1, Vector3 c2, Vector3 c3, Vector3 n) {
        const Vector3 corners[4] = {c0, c1, c2, c3};
        AddQuad(&track, corners, n);
        m_kinds.push_back(kind);
    };
    const float w = 0.7071f;
    for (int s = 0; s < steps; ++s)
        for (float c : {10.0f, 0.0f, -10.0f}) {
            const float z = 20.0f * s;
            quad(Floor, {c - 4, -4, z}, {c - 4, -4, z + 20}, {c + 4, -4, z + 20}, {c + 4, -4, z},
                 {0, 1, 0});
        }
    for (int s = 0; s < steps; ++s)
        for (float c : {5.0f, -5.0f}) {
            const float z = 20.0f * s;
            quad(s % 2 == 0 ? LineA : LineB, {c - 1, -4, z}, {c - 1, -4, z + 20},
                 {c + 1, -4, z + 20}, {c + 1, -4, z}, {0, 1, 0});
        }
    for (int s = 0; s < (tunnel ? steps : 0); ++s) {
        const float z = 20.0f * s;
        quad(Ceiling, {-14, 16, z}, {14, 16, z}, {14, 16, z + 20}, {-14, 16, z + 20}, {0, -1, 0});
    }
    for (int s = 0; s < (tunnel ? steps : 0); ++s) {
        const float z = 20.0f * s;
        quad(LowerWall, {-14, -4, z}, {-18, 6, z}, {-18, 6, z + 20}, {-14, -4, z + 20}, {w, w, 0});
        quad(UpperWall, {-18, 6, z}, {-14, 16, z}, {-14, 16, z + 20}, {-18, 6, z + 20}, {w, -w, 0});
        quad(LowerWall, {14, -4, z + 20}, {18, 6, z + 20}, {18, 6, z}, {14, -4, z}, {-w, w, 0});
        quad(UpperWall, {18, 6, z + 20}, {14, 16, z + 20}, {14, 16, z}, {18, 6, z}, {-w, -w, 0});
    }
    m_track = MakeBuffer(device, track);
    m_cube = MakeBuffer(device, CubeVertices());

    // The sky box is seen from inside: the cube with every triangle turned round.
    std::vector<LitVertex> sky = CubeVertices();
    for (size_t i = 0; i < sky.size(); i += 3)
        std::swap(sky[i + 1], sky[i + 2]);
    m_sky = MakeBuffer(device, sky);

    m_text = MakeBuffer(device, ScreenQuadRow(kTextQuads, 10, 10, 10, 16, 12, 0xFFFFFF00u));

    uint32_t seed = 7;
    for (int i = 0; i < objects; ++i) {
        const float lane = 10.0f * (static_cast<int>(Next(&seed) % 3) - 1);
        const float z = 30.0f + 10.0f * static_cast<float>(i);
        const float spin = static_cast<float>(Next(&seed) % 628) / 100.0f;
        m_objects.push_back(
            {Next(&seed) % 3 != 0, {lane, 0, z}, {spin, spin * 0.33f, spin * 0.66f}});
    }
}

void RaceScene::Draw() {
    // The dim ambient light of a tunnel level.
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFF646464u);
    DrawSky();
    LookAt(m_device, m_eye, {m_eye.x, m_eye.y, m_eye.z + 1});
    DrawTrack();
    DrawObjects();
    DrawText();
}

void RaceScene::DrawSky() {
    Matrix turn;
    Matrix scale;
    Matrix move;
    Matrix world;
    D3DXMatrixRotationY(&turn, kPi * -0.5f);
    D3DXMatrixScaling(&scale, 1000, 1000, 1000);
    D3DXMatrixTranslation(&move, m_eye.x, m_eye.y, m_eye.z);
    D3DXMatrixMultiply(&world, &scale, &turn);
    D3DXMatrixMultiply(&world, &world, &move);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const Material material = GameMaterial(1, 1, 1, 1);
    m_device->SetMaterial(&material);
    m_device->SetTexture(0, m_skyTexture.get());
    UseBuffer(m_device, m_sky.get());
    m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void RaceScene::DrawTrack() {
    Matrix identity;
    D3DXMatrixIdentity(&identity);
    for (int i = 0; i < TrackQuads(); ++i) {
        const Material material = GameMaterial(1, 1, 1, 1);
        m_device->SetMaterial(&material);
        m_device->SetTexture(0, m_trackTextures[static_cast<size_t>(m_kinds[i])].get());
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetStreamSource(0, m_track.get(), 0, sizeof(LitVertex));
        m_device->SetFVF(kLitVertexFormat);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
    }
}

void RaceScene::DrawObjects() {
    for (size_t i = m_objects.size(); i-- > 0;) {
        const Object& o = m_objects[i];
        const float s = o.coin ? 0.8f : 1.4f;
        const Material material = GameMaterial(1, 1, 1, o.coin ? 0.8f : 1.0f);
        m_device->SetMaterial(&material);
        m_device->SetTexture(0, o.coin ? m_coinTexture.get() : m_obstacleTexture.get());
        Matrix x;
        Matrix y;
        Matrix z;
        Matrix scale;
        Matrix move;
        Matrix world;
        D3DXMatrixRotationX(&x, o.angles.x);
        D3DXMatrixRotationY(&y, o.angles.y);
        D3DXMatrixRotationZ(&z, o.angles.z);
        D3DXMatrixScaling(&scale, s, s, s);
        D3DXMatrixTranslation(&move, o.position.x, o.position.y, o.position.z);
        D3DXMatrixMultiply(&world, &x, &y);
        D3DXMatrixMultiply(&world, &world, &z);
        D3DXMatrixMultiply(&world, &world, &scale);
        D3DXMatrixMultiply(&world, &world, &move);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetTransform(D3DTS_WORLD, &world);
        m_device->SetStreamSource(0, m_cube.get(), 0, sizeof(LitVertex));
        m_device->SetFVF(kLitVertexFormat);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    }
}

void RaceScene::DrawText() {
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetTexture(0, m_fontTexture.get());
    UseBuffer(m_device, m_text.get());
    for (int i = 0; i < kTextQuads; ++i)
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

} // namespace test
