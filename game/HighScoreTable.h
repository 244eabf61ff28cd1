#pragma once

#include <cstdint>
#include <string>

// The five best scores with their players' names, kept in a text file of five lines
// "place name score". A table reads the file once when it is made and writes it back whenever
// a score goes in; it never sorts, so a table in descending order stays so.
class CHighScoreTable {
  public:
    static constexpr int kEntryCount = 5;

    explicit CHighScoreTable(const std::string& fileName);

    void Load();
    void Save(const std::string& fileName) const;
    bool Qualifies(int32_t score) const;
    // Inserts the score before the first strictly lower one, saves, and announces the place.
    void AddScore(const std::string& name, int32_t score);
    void SpeakTable() const;

    std::string m_fileName;
    std::string m_names[kEntryCount];
    int32_t m_scores[kEntryCount] = {};
};
