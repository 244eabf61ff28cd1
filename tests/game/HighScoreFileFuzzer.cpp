// Any bytes as the high-score file: the table loaded from it, saved over it in the game's five
// lines and loaded again is the same table, and saving that again writes the same bytes; unless a
// name is so long that its line passes the reader's longest line, when that line is passed over.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/HighScoreTable.h"
#include "game/TextFile.h"
#include "tests/support/FuzzFiles.h"
#include "tests/support/TempDir.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// Whether every line that Save writes for the table can be read back.
bool LinesFit(const CHighScoreTable& table) {
    for (int k = 0; k < CHighScoreTable::kEntryCount; ++k) {
        // The place, two spaces, the name, the score and the CR.
        const size_t length =
            4 + table.m_names[k].size() + std::to_string(table.m_scores[k]).size();
        if (length > CTextFileReader::kLongestLine)
            return false;
    }
    return true;
}

bool SameEntries(const CHighScoreTable& a, const CHighScoreTable& b) {
    return std::equal(a.m_names, a.m_names + CHighScoreTable::kEntryCount, b.m_names) &&
           std::equal(a.m_scores, a.m_scores + CHighScoreTable::kEntryCount, b.m_scores);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = test::WriteFuzzFile("highscores.kvh", data, size);
    const CHighScoreTable loaded(path);
    loaded.Save(path);
    const std::string saved = test::ReadFile(path);
    // Five lines, each ending in CR LF; names hold no line feed, since they are words.
    Check(std::count(saved.begin(), saved.end(), '\n') == CHighScoreTable::kEntryCount);
    Check(saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0);
    if (!LinesFit(loaded))
        return 0;

    const CHighScoreTable reloaded(path);
    Check(SameEntries(loaded, reloaded));
    reloaded.Save(path);
    Check(test::ReadFile(path) == saved);
    return 0;
}
