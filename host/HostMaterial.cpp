#include "host/HostMaterial.h"

void HostInitMaterial(Material& material, float r, float g, float b, float a) {
    material = Material{};
    material.Diffuse = ColorValue{r, g, b, a};
    material.Ambient = ColorValue{r, g, b, a};
}
