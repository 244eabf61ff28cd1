#include "host/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace {

// Impact is a heavy face, so it is always looked for bold; where it is missing, the narrow faces
// come next, ahead of the generic families the system's rules add.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="pattern">
    <test name="family"><string>Impact</string></test>
    <test name="weight" compare="less"><const>bold</const></test>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <alias binding="strong">
    <family>Impact</family>
    <accept>
      <family>Liberation Sans Narrow</family>
      <family>Roboto Condensed</family>
    </accept>
  </alias>
</fontconfig>
)";

struct ConfigFree {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// The system's configuration and fonts with the aliases added, made for this lookup alone so
// that the process's own fontconfig state stays as it was.
std::unique_ptr<FcConfig, ConfigFree> LoadConfig() {
    std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfig());
    if (config == nullptr ||
        !FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(kAliases),
                                        FcTrue) ||
        !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

} // namespace

std::vector<FontFile> HostFindFontFiles(const char* family, bool bold, bool italic) {
    std::vector<FontFile> files;
    const auto config = LoadConfig();
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    if (config == nullptr || pattern == nullptr)
        return files;
    if (family != nullptr && family[0] != '\0')
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Both given, so that the aliases' rules see the weight asked for.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Untrimmed, so that a file that cannot be read still leaves the next best behind it.
    std::unique_ptr<FcFontSet, FontSetFree> sorted(
        FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
    if (sorted == nullptr)
        return files;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        files.push_back(FontFile{reinterpret_cast<const char*>(path), index});
    }
    return files;
}
