#include "game/HighScoreTable.h"

#include <filesystem>
#include <limits>
#include <vector>

#include "audio/Speech.h"
#include "game/TextFile.h"

namespace {

// An optional sign and the digits up to the first other character; anything else reads as 0.
// Values beyond 32 bits are held at the nearest end of the range.
int32_t ReadScore(const std::string& word) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

CHighScoreTable::CHighScoreTable(const std::string& fileName) : m_fileName(fileName) {
    Load();
}

void CHighScoreTable::Load() {
    // A player who removed the file keeps an empty table, and the next save creates the file
    // again. A file that is there but cannot be read still stops the program.
    std::error_code ignored;
    if (std::filesystem::status(m_fileName, ignored).type() ==
        std::filesystem::file_type::not_found)
        return;

    CTextFileReader reader;
    reader.Open(m_fileName);
    int count = 0;
    while (count < kEntryCount && !reader.AtEnd()) {
        const std::vector<std::string> words = reader.ReadWords();
        if (words.size() < 3)
            continue;
        m_names[count] = words[1];
        m_scores[count] = ReadScore(words[2]);
        ++count;
    }
    reader.Close();
}

void CHighScoreTable::Save(const std::string& fileName) const {
    CTextFileWriter writer(fileName);
    for (int k = 0; k < kEntryCount; ++k)
        writer.WriteLine(std::to_string(k + 1) + " " + m_names[k] + " " +
                         std::to_string(m_scores[k]));
    writer.Close();
}

bool CHighScoreTable::Qualifies(int32_t score) const {
    for (int32_t stored : m_scores)
        if (stored < score)
            return true;
    return false;
}

void CHighScoreTable::AddScore(const std::string& name, int32_t score) {
    int place = 0;
    while (place < kEntryCount && m_scores[place] >= score)
        ++place;
    if (place == kEntryCount) {
        Speak("Sorry, your score did not make the High Score List.");
        return;
    }
    for (int k = kEntryCount - 1; k > place; --k) {
        m_names[k] = m_names[k - 1];
        m_scores[k] = m_scores[k - 1];
    }
    m_names[place] = name;
    m_scores[place] = score;
    Save(m_fileName);

    Speak("Congratulations! Your score of ");
    Speak(std::to_string(score));
    Speak("is number ");
    Speak(std::to_string(place + 1));
    Speak("on the High Score List!");
}

void CHighScoreTable::SpeakTable() const {
    for (int k = 0; k < kEntryCount; ++k) {
        Speak("number " + std::to_string(k + 1));
        Speak(m_names[k]);
        Speak(std::to_string(m_scores[k]));
    }
}
