#include "game/LevelData.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameConstants.h"
#include "game/TextFile.h"

namespace {

// Moves a counted pointer array into a new one, larger by a fixed step.
template <typename T> void Grow(T**& items, int count, int& capacity, int growth) {
    T** grown = new T*[capacity + growth];
    std::copy(items, items + count, grown);
    delete[] items;
    items = grown;
    capacity += growth;
}

// Only the nine single digits are classes; "0", "10", "03" and "3.0" are not.
bool ParseDifficulty(const std::string& word, int& difficulty) {
    if (word.size() != 1 || word[0] < '1' || word[0] > '9')
        return false;
    difficulty = word[0] - '0';
    return true;
}

// Any word but "C" and "B", and a missing word, leave the lane empty.
int ParseCell(const std::vector<std::string>& words, size_t index) {
    if (index >= words.size())
        return CellEmpty;
    if (words[index] == "C")
        return CellCoin;
    if (words[index] == "B")
        return CellObstacle;
    return CellEmpty;
}

} // namespace

LevelSegment::LevelSegment() : m_rowCapacity(kGrowth), m_rows(new LevelRow*[kGrowth]) {}

LevelSegment::~LevelSegment() {
    for (int i = 0; i < m_rowCount; ++i)
        delete m_rows[i];
    delete[] m_rows;
}

void LevelSegment::AddRow(LevelRow* row) {
    if (m_rowCount == m_rowCapacity)
        GrowRows();
    m_rows[m_rowCount++] = row;
}

void LevelSegment::GrowRows() {
    Grow(m_rows, m_rowCount, m_rowCapacity, kGrowth);
}

CLevelData::CLevelData() : m_segmentCapacity(kGrowth), m_segments(new LevelSegment*[kGrowth]) {}

CLevelData::~CLevelData() {
    for (int i = 0; i < m_segmentCount; ++i)
        delete m_segments[i];
    delete[] m_segments;
}

void CLevelData::AddSegment(LevelSegment* segment) {
    if (m_segmentCount == m_segmentCapacity)
        GrowSegments();
    m_segments[m_segmentCount++] = segment;
}

void CLevelData::GrowSegments() {
    Grow(m_segments, m_segmentCount, m_segmentCapacity, kGrowth);
}

void CLevelData::Load() {
    CTextFileReader reader(g_levelFileName);
    LevelSegment* open = nullptr;
    // The line whose reading reaches the end of the file still counts.
    while (!reader.AtEnd()) {
        const std::vector<std::string> words = reader.ReadWords();
        if (words.empty())
            continue;
        const std::string& first = words[0];
        if (open == nullptr) {
            if (words.size() >= 2 && first == "segment" && words[1] != "end")
                open = new LevelSegment;
            continue;
        }
        if (first == "difficulty" && words.size() >= 2) {
            ParseDifficulty(words[1], open->m_difficulty);
        } else if (first == "line") {
            LevelRow* row = new LevelRow;
            row->m_kind = RowLine;
            for (size_t lane = 0; lane < 3; ++lane)
                row->m_cells[lane] = ParseCell(words, lane + 1);
            open->AddRow(row);
        } else if (first == "segment" && words.size() >= 2 && words[1] == "end") {
            AddSegment(open);
            open = nullptr;
        }
    }
    // A segment left open at the end of the file is discarded.
    delete open;
}
