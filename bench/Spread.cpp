/*
 * Summarises benchmark samples: SpreadOf sorts its own copy to find median and range, and FitLine
 * fits a line through paired values. Both return all zeros when the input is too small to say
 * anything.
 */
#include "bench/Spread.h"

#include <algorithm>
#include <cmath>

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

LineFit FitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    // Extra values in the longer vector are ignored.
    if (n < 2) return {};
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
    mx /= n, my /= n;
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i)
        sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (y[i] - my);
    // With every x equal the slope would divide by zero.
    if (sxx == 0) return {};
    LineFit fit;
    fit.slope = sxy / sxx;
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double off = y[i] - (my + fit.slope * (x[i] - mx));
        squares += off * off;
    }
    // Two points fix the line exactly, leaving no degrees of freedom, so both errors stay 0.
    if (n > 2) {
        fit.residual = std::sqrt(squares / (n - 2));
        fit.slopeError = fit.residual / std::sqrt(sxx);
    }
    return fit;
}
