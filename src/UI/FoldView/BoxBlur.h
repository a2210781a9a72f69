#pragma once

#include <QImage>

// A blur close to a Gaussian one: three passes of a box blur in each direction. `radius` is
// in device pixels; the picture keeps its size, so give it room at the edges to blur into.
QImage boxBlurred(const QImage& image, double radius);
