#include <gtest/gtest.h>

#include "host/FontMatch.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct FaceCase {
    const char* family;
    bool bold;
    bool italic;
    const char* file; // the file name of the best match, from fonts-liberation
};

class FontMatch : public ::testing::TestWithParam<FaceCase> {};

// Impact is seldom installed here: the aliases give the heavy narrow face in its place, bold
// whatever weight was asked for. Other families are matched as fontconfig matches them.
INSTANTIATE_TEST_SUITE_P(
    Faces, FontMatch,
    ::testing::Values(FaceCase{"Impact", false, true, "LiberationSansNarrow-BoldItalic.ttf"},
                      FaceCase{"Impact", true, true, "LiberationSansNarrow-BoldItalic.ttf"},
                      FaceCase{"Impact", false, false, "LiberationSansNarrow-Bold.ttf"},
                      FaceCase{"impact", false, true, "LiberationSansNarrow-BoldItalic.ttf"},
                      FaceCase{"Liberation Sans", true, false, "LiberationSans-Bold.ttf"},
                      FaceCase{"Liberation Serif", false, true, "LiberationSerif-Italic.ttf"},
                      FaceCase{"Liberation Sans Narrow", false, false,
                               "LiberationSansNarrow-Regular.ttf"}));

TEST_P(FontMatch, FindsTheFaceInItsStyle) {
    const FaceCase& face = GetParam();
    const auto files = HostFindFontFiles(face.family, face.bold, face.italic);
    ASSERT_FALSE(files.empty());
    EXPECT_PRED2(EndsWith, files[0].path, std::string("/") + face.file);
}

TEST(FontMatchFallback, AFaceThatIsNotInstalledStillGivesFiles) {
    for (const char* family : {"No Such Face Anywhere", "", static_cast<const char*>(nullptr)}) {
        const auto files = HostFindFontFiles(family, false, false);
        ASSERT_FALSE(files.empty()) << (family != nullptr ? family : "null");
        EXPECT_FALSE(files[0].path.empty());
    }
}

} // namespace
