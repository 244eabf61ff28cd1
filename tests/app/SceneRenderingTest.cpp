// The race scene's passes on the real device: the camera, the objects, the track and the sky box,
// each read back through the device's state and, where only the picture shows it, its pixels.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/TrackGeometry.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "host/HostMaterial.h"
#include "platform/render/Matrix.h"
#include "tests/app/AppHarness.h"
#include "tests/app/CubePlacement.h"
#include "tests/app/TrackObjects.h"
#include "tests/support/Screenshot.h"

namespace {

using test::Record;

void ExpectNear(const Vector3& expected, const Vector3& actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

Matrix Translation(float x, float y, float z) {
    Matrix m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

bool SameMatrix(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

class SceneRendering : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }

    CGameApp& App() { return m_harness.App(); }
    RenderDevice* Device() { return App().m_device; }

    // A game in the state holding exactly these objects, as the passes read it.
    CGameSession& Game(const std::vector<TrackObjectData>& records, int state = SessionRacing) {
        CGameFlow& flow = *App().m_flow;
        if (flow.m_session == nullptr)
            flow.m_session = new CGameSession(1);
        flow.m_mode = FlowSession;
        flow.m_session->m_state = state;
        test::GiveObjects(*flow.m_session, records);
        return *flow.m_session;
    }
    // The car at the position, looking along +z, and the view set up from it.
    void LookFrom(Vec3 car, std::vector<TrackObjectData> others = {}) {
        others.insert(others.begin(), Record(KindPlayer, car));
        Game(others);
        ASSERT_EQ(S_OK, App().SetUpCamera());
    }
    void BuildTrack(int length, int bend) {
        g_track->BuildPlain(length);
        g_track->ApplyBend(kBendAmplitude, kBendFrequency, bend);
        ASSERT_EQ(S_OK, App().BuildTrackVertexBuffer());
    }
    // One picture of what the passes draw over black with the depth buffer cleared to z.
    test::Frame Picture(const std::function<void()>& passes, float z = 1.0f) {
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, z, 0);
        Device()->BeginScene();
        passes();
        Device()->EndScene();
        return test::ReadFrame(Device());
    }
    Matrix Transform(D3DTRANSFORMSTATETYPE which) {
        Matrix m;
        EXPECT_EQ(S_OK, Device()->GetTransform(which, &m));
        return m;
    }
    DWORD State(D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        EXPECT_EQ(S_OK, Device()->GetRenderState(state, &value));
        return value;
    }

    test::AppHarness m_harness;
};

TEST_F(SceneRendering, TheViewIsFromTheFollowedObjectAndTheEyeIsRecorded) {
    LookFrom({10.0f, 0.0f, 100.0f});
    const Matrix view = Transform(D3DTS_VIEW);
    // The eye at the view's origin, looking along its +z with +y up.
    ExpectNear({0, 0, 0}, TransformCoord({10, 0, 100}, view), "eye");
    ExpectNear({0, 0, 1}, TransformCoord({10, 0, 101}, view), "ahead");
    ExpectNear({0, 1, 0}, TransformCoord({10, 1, 100}, view), "up");
    ExpectNear({10, 0, 100}, App().m_eyePosition, "recorded eye");
    ExpectNear({10, 0, 100}, App().m_skyBoxCentre, "sky box centre");
    ExpectNear({0, 0, 1}, App().m_viewDirection, "view direction");

    // On a rolled track the picture turns with the roll: up is the track's own.
    BuildTrack(400, BendRoll);
    ASSERT_EQ(S_OK, App().SetUpCamera());
    Vec3 up;
    g_track->GetUpVector(&up, 10.0f, 0.0f, 100.0f, kBendAmplitude, kBendFrequency);
    const Vector3 eye = App().m_eyePosition;
    const Vector3 above{eye.x + up.m_x, eye.y + up.m_y, eye.z + up.m_z};
    const Vector3 seen = TransformCoord(above, Transform(D3DTS_VIEW));
    EXPECT_NEAR(0.0f, seen.x, 1e-3f);
    EXPECT_GT(seen.y, 0.99f);
    EXPECT_NEAR(50.0f, App().m_viewDirection.z, 1e-3f);
}

TEST_F(SceneRendering, WithoutAnObjectToFollowTheCameraStaysAsItWas) {
    LookFrom({10.0f, 0.0f, 100.0f});
    const Matrix before = Transform(D3DTS_VIEW);
    struct Case {
        int state;
        std::vector<TrackObjectData> records;
    };
    const Case cases[] = {
        {SessionRacing, {Record(KindCamera, {}), Record(KindCoin, {0, 0, 50})}},
        {SessionCountdown, {Record(KindPlayer, {}), Record(KindObstacle, {0, 0, 50})}},
        {SessionRacing, {}},
    };
    for (const Case& c : cases) {
        Game(c.records, c.state);
        EXPECT_EQ(E_FAIL, App().SetUpCamera()) << c.state;
        EXPECT_TRUE(SameMatrix(before, Transform(D3DTS_VIEW))) << c.state;
        ExpectNear({10, 0, 100}, App().m_eyePosition, "eye");
        ExpectNear({10, 0, 100}, App().m_skyBoxCentre, "sky box centre");
        ExpectNear({0, 0, 1}, App().m_viewDirection, "view direction");
    }
}

TEST_F(SceneRendering, ObjectsAreTakenFromTheLastDownWithTheirMaterialSetBeforeTheyAreCulled) {
    TrackObjectData consumed = Record(KindCoin, {0, 0, 50});
    consumed.m_flags &= ~FlagVisible;
    TrackObjectData shownCamera = Record(KindCamera, {0, 0, 30});
    shownCamera.m_flags = FlagVisible;
    constexpr float kUntouched = 0.3f;
    struct Case {
        const char* name;
        std::vector<TrackObjectData> objects; // after the car at the origin
        int draws;
        float lastAlpha; // of the material left set
    };
    const Case cases[] = {
        {"the nearest is the last",
         {Record(KindCamera, {}), Record(KindCoin, {0, 0, 50}), Record(KindObstacle, {0, 0, 100})},
         2,
         0.8f},
        {"a culled coin still sets its material",
         {Record(KindCamera, {}), Record(KindCoin, {0, 0, -50}), Record(KindObstacle, {0, 0, 100})},
         1,
         0.8f},
        {"beyond the draw distance likewise",
         {Record(KindCoin, {0, 0, 1001}), Record(KindObstacle, {0, 0, 1001})},
         0,
         0.8f},
        {"a consumed coin sets nothing", {consumed, Record(KindObstacle, {0, 0, 100})}, 1, 1.0f},
        {"neither the car nor the camera is drawn", {shownCamera}, 0, kUntouched},
    };
    for (const Case& c : cases) {
        LookFrom({0.0f, 0.0f, 0.0f}, c.objects);
        Material before;
        HostInitMaterial(before, 1.0f, 1.0f, 1.0f, kUntouched);
        Device()->SetMaterial(&before);
        Device()->ResetStats();
        Picture([&] { EXPECT_EQ(S_OK, App().RenderObjects()); });
        EXPECT_EQ(c.draws, Device()->Stats().gameDraws) << c.name;
        Material left;
        Device()->GetMaterial(&left);
        EXPECT_EQ(c.lastAlpha, left.Diffuse.a) << c.name;
        EXPECT_EQ(c.lastAlpha, left.Ambient.a) << c.name;
    }
}

TEST_F(SceneRendering, AnObjectStandsAtItsBentPlaceTurnedAndScaledByItsKind) {
    BuildTrack(1000, BendSpiral);
    struct Case {
        int kind;
        float scale;
    };
    for (const Case& c : {Case{KindObstacle, 1.4f}, Case{KindCoin, 0.8f}}) {
        TrackObjectData object = Record(c.kind, {10.0f, 0.0f, 300.0f});
        // Angles at which each order of the three turns gives another cube.
        object.m_orientation = {0.5f, 1.0f, 1.5f};
        LookFrom({0.0f, 0.0f, 250.0f}, {object});
        Device()->ResetStats();
        Picture([&] { App().RenderObjects(); });
        ASSERT_EQ(1, Device()->Stats().gameDraws) << c.kind;
        SCOPED_TRACE(c.kind);
        // Turned by its own angles, not tilted with the track.
        test::ExpectCubePlaced(Transform(D3DTS_WORLD), {0.5f, 1.0f, 1.5f}, c.scale,
                               {10.0f + SpiralOffsetX(300.0f, kBendFrequency, kBendAmplitude),
                                SpiralOffsetY(300.0f, kBendFrequency, kBendAmplitude), 300.0f});
        EXPECT_EQ(TRUE, State(D3DRS_ALPHABLENDENABLE));
    }
}

TEST_F(SceneRendering, TrackQuadsAreKeptJustBehindTheEyeWhereObjectsAreNot) {
    BuildTrack(0, BendNone); // one step of five quads
    constexpr float kEyeZ = 100.0f;
    struct Case {
        float along; // from the eye along the view; behind it below 0
        bool quad;
        bool object;
    };
    const Case cases[] = {
        {-15.0f, true, false}, {-20.0f, true, false},   {-20.5f, false, false},
        {1000.0f, true, true}, {1000.5f, false, false},
    };
    for (const Case& c : cases) {
        // The first corner of quad 0 at the point, every other quad out of reach.
        for (int i = 0; i < g_track->m_quadCount; ++i)
            g_track->m_quads[i].m_corners[0].m_position = Vec3{0.0f, 0.0f, kEyeZ + 5000.0f};
        const Vec3 point{0.0f, 0.0f, kEyeZ + c.along};
        g_track->m_quads[0].m_corners[0].m_position = point;
        LookFrom({0.0f, 0.0f, kEyeZ}, {Record(KindCoin, point)});
        Device()->ResetStats();
        Picture([&] { App().RenderTrack(); });
        EXPECT_EQ(c.quad ? 1 : 0, Device()->Stats().gameDraws) << "quad at " << c.along;
        Device()->ResetStats();
        Picture([&] { App().RenderObjects(); });
        EXPECT_EQ(c.object ? 1 : 0, Device()->Stats().gameDraws) << "coin at " << c.along;
    }
}

TEST_F(SceneRendering, AQuadOfAnUnknownKindKeepsTheTextureOfTheDrawBefore) {
    LookFrom({0.0f, 0.0f, 20.0f});
    Device()->ResetStats();
    Picture([&] { App().RenderTrack(); });
    EXPECT_EQ(0, Device()->Stats().gameDraws) << "no track yet";

    BuildTrack(400, BendNone);
    const test::Frame own = Picture([&] { App().RenderTrack(); });
    EXPECT_GT(Device()->Stats().gameDraws, 0);
    std::vector<int> kinds;
    for (int i = 0; i < g_track->m_quadCount; ++i)
        kinds.push_back(g_track->m_quads[i].m_kind);
    // The floors come first, so every line quad is drawn after one of them.
    const auto withLinesOfKind = [&](int kind) {
        for (int i = 0; i < g_track->m_quadCount; ++i)
            g_track->m_quads[i].m_kind = kinds[i] == SurfaceFloor ? SurfaceFloor : kind;
        return Picture([&] { App().RenderTrack(); });
    };
    const test::Frame floors = withLinesOfKind(SurfaceFloor);
    ASSERT_NE(own.pixels, floors.pixels) << "the lines show textures of their own";
    for (int kind : {-1, 6, 99})
        EXPECT_EQ(floors.pixels, withLinesOfKind(kind).pixels) << kind;
}

// What the sky box's world turns the points to, less its centre.
void ExpectTurnedAbout(const Vector3& centre, const Matrix& world) {
    const auto moved = [&](const Vector3& p) {
        const Vector3 q = TransformCoord(p, world);
        return Vector3{q.x - centre.x, q.y - centre.y, q.z - centre.z};
    };
    ExpectNear({0, 0, 0}, moved({0, 0, 0}), "centre");
    ExpectNear({0, 0, 1}, moved({1, 0, 0}), "+x");
    ExpectNear({0, 1, 0}, moved({0, 1, 0}), "+y");
    ExpectNear({-1, 0, 0}, moved({0, 0, 1}), "+z");
}

TEST_F(SceneRendering, TheSkyBoxStandsAroundTheLastEyeTurnedAQuarterAndPutsItsStatesBack) {
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_LIGHTING})
        Device()->SetRenderState(state, FALSE);
    // Before any camera of the run, at the origin.
    Picture([&] { EXPECT_EQ(S_OK, App().RenderSkyBox()); });
    ExpectTurnedAbout({0, 0, 0}, Transform(D3DTS_WORLD));
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_LIGHTING})
        EXPECT_EQ(TRUE, State(state)) << state;

    LookFrom({10.0f, 0.0f, 250.0f});
    Picture([&] { App().RenderSkyBox(); });
    ExpectTurnedAbout({10, 0, 250}, Transform(D3DTS_WORLD));
}

TEST_F(SceneRendering, TheSkyBoxNeitherTestsNorWritesDepth) {
    LookFrom({0.0f, 0.0f, 0.0f});
    // Drawn over a depth buffer that everything would fail against.
    const test::Frame sky = Picture([&] { App().RenderSkyBox(); }, 0.0f);
    int unpainted = 0;
    for (uint32_t p : sky.pixels)
        unpainted += (p & 0xFFFFFF) == 0 ? 1 : 0;
    EXPECT_LT(unpainted, static_cast<int>(sky.pixels.size()) / 100);

    // A cube beyond the box's far side is drawn over it.
    const auto farCube = [&] {
        Matrix scale, world;
        D3DXMatrixScaling(&scale, 100.0f, 100.0f, 100.0f);
        const Matrix move = Translation(0.0f, 0.0f, 800.0f);
        D3DXMatrixMultiply(&world, &scale, &move);
        Material white;
        HostInitMaterial(white, 1.0f, 1.0f, 1.0f, 1.0f);
        Device()->SetTransform(D3DTS_WORLD, &world);
        Device()->SetMaterial(&white);
        Device()->SetTexture(0, App().m_coinTexture);
        Device()->SetStreamSource(0, App().m_coinCubeVB, 0, sizeof(LitVertex));
        Device()->SetFVF(kLitVertexFormat);
        Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    };
    const test::Frame cube = Picture(farCube);
    const test::Frame both = Picture([&] {
        App().RenderSkyBox();
        farCube();
    });
    test::SaveScreenshot(both, "SceneRendering.SkyBoxAndFarCube");
    int same = 0;
    int differentFromSky = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 280; x < 360; ++x) {
            same += both.At(x, y) == cube.At(x, y) ? 1 : 0;
            differentFromSky += both.At(x, y) != sky.At(x, y) ? 1 : 0;
        }
    EXPECT_EQ(80 * 80, same);
    EXPECT_GT(differentFromSky, 80 * 80 / 2);
}

} // namespace
