// Any bytes read as a .x mesh: a mesh of whole triangles, or a reason, without a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/render/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::render::XMesh mesh;
    std::string error;
    if (platform::render::ParseXFile(reinterpret_cast<const char*>(data), size, &mesh, &error)) {
        for (const platform::render::XSubset& subset : mesh.subsets) {
            if (subset.vertices.size() % 3 != 0)
                std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
