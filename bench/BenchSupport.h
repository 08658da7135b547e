// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fixtures for benchmarks: realistic photo-sized pictures made in code.
#pragma once

#include <QImage>
#include <QString>

namespace tess::bench {

// A photo-like picture (gradients, texture and edges) of the given size.
QImage PhotoLikePicture(int width, int height, unsigned seed = 1);

// Path of a JPEG (quality 92) of that picture, written once into the temporary folder.
QString PhotoLikeJpeg(int width, int height);

// main() of a benchmark program: an offscreen Qt application around Google Benchmark.
int RunBenchmarks(int argc, char** argv);

} // namespace tess::bench
