#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Figures that runs leave for the summary printed after all benchmarks; a name
// keeps the value of every run, repetitions included.
inline std::map<std::string, std::vector<double>>& RunFigures() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

inline void KeepFigure(const std::string& name, double value) {
    RunFigures()[name].push_back(value);
}

// The median of the values kept under `name`; nothing when none was kept.
inline std::optional<double> KeptMedian(const std::string& name) {
    const auto found = RunFigures().find(name);
    if (found == RunFigures().end() || found->second.empty()) return std::nullopt;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
