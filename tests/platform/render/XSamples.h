#pragma once

// Meshes in the text .x format, for the tests and the fuzzers' seeds.
namespace test {

// A cube of 24 vertices (four for each side, each side with its own normal, each vertex its own
// texture coordinates: u = (i % 4) / 4, v = (i / 4) / 8), its sides given as quads and as pairs of
// triangles, with two materials: the first red and opaque, written inside the mesh; the second
// grey, half transparent and textured with "box.bmp", written at the top of the file and named by
// reference. Comments, a template and a header object come first.
extern const char kCubeX[];

// Two meshes in frames, in a 0302 file with 64-bit floats: one mesh of a triangle at (1, 0, 0),
// (0, 1, 0), (0, 0, 1) with the normal (1, 0, 0) in an inner frame that turns x into y, one of
// a triangle at (0, 0, 0), (1, 0, 0), (0, 1, 0) without normals or materials directly in the outer
// frame, which moves by (10, 20, 30) and gives its matrix after its children.
extern const char kFramesX[];

} // namespace test
