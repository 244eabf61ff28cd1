#pragma once

#include <string>
#include <vector>

// A font file and the face inside it (a collection holds several).
struct FontFile {
    std::string path;
    int index = 0;
};

// The installed font files for a family in a style, best first, as fontconfig ranks them under
// the system's configuration and the game's own aliases: "Impact", seldom installed here, falls
// back to the nearest heavy narrow face (Liberation Sans Narrow, then Roboto Condensed) before
// whatever else fontconfig offers. A null or empty family asks for the default face. Empty only
// when no font is installed at all.
std::vector<FontFile> HostFindFontFiles(const char* family, bool bold, bool italic);
