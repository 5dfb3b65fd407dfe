#pragma once

#include <vector>

// Median and range of a set of figures from runs of one kind.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};
Spread SpreadOf(std::vector<double> values);

// A straight line fitted by least squares, with the standard error of its
// slope and the spread of the points around it (residual standard deviation).
struct LineFit {
    double slope = 0;
    double slopeError = 0;
    double residual = 0;
};
LineFit FitLine(const std::vector<double>& x, const std::vector<double>& y);
