#pragma once

#include "game/TrackObject.h"

enum LevelRowKind : int {
    RowLine = 1,
};

// What lies in one lane of a row.
enum LevelCell : int {
    CellEmpty = 0,
    CellCoin = 2,
    CellObstacle = 3,
};

// One row of a segment; its cells are the lanes x = +10, 0 and -10, in this order.
struct LevelRow {
    int m_kind = RowLine;
    int m_cells[3] = {CellEmpty, CellEmpty, CellEmpty};
};

// A short piece of track of one difficulty class (1..9; 0 when the file gave none).
class LevelSegment {
  public:
    static constexpr int kGrowth = 5;

    LevelSegment();
    LevelSegment(const LevelSegment&) = delete;
    LevelSegment& operator=(const LevelSegment&) = delete;
    ~LevelSegment();

    // Takes ownership of the row.
    void AddRow(LevelRow* row);
    void GrowRows();

    int m_difficulty = 0;
    int m_rowCount = 0;
    int m_rowCapacity = 0;
    LevelRow** m_rows = nullptr;
};

// The segments of the level file, and the builder that assembles every level of a game from
// them at random.
class CLevelData {
  public:
    static constexpr int kGrowth = 15;

    CLevelData();
    CLevelData(const CLevelData&) = delete;
    CLevelData& operator=(const CLevelData&) = delete;
    ~CLevelData();

    // Appends every complete segment of the level file; ends the program if it cannot be opened.
    void Load();
    // Takes ownership of the segment.
    void AddSegment(LevelSegment* segment);
    void GrowSegments();

    // A new level: the player car, the intro camera, then the coins and obstacles by rising z.
    // The caller owns the array (delete[]), its objects and their records. Null, and nothing
    // recorded, when there is no segment at all.
    CTrackObject** BuildObjects(int level);
    // A difficulty class 1..9 drawn with weights that move towards the hard classes by level.
    int PickDifficulty(int level);
    int GetObjectCount() const { return m_objectCount; }
    float GetLength() const { return m_length; }

    int m_objectCount = 0;
    int m_segmentCount = 0;
    int m_segmentCapacity = 0;
    float m_length = 0.0f;
    LevelSegment** m_segments = nullptr;
};
