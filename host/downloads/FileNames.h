#pragma once

#include <functional>
#include <string>

// File names for what a page hands the operator (downloads, printed pages):
// plain functions, so the rules hold wherever the file ends up.

// `suggested` (from a server or a page title) made into a file name that stays
// in its folder and shows as it reads: no path separators or control
// characters, no leading dots (no hidden files), no trailing dots or spaces,
// valid UTF-8, at most 200 bytes with its extension kept. `fallback` when
// nothing is left.
std::string SafeFileName(const std::string& suggested, const std::string& fallback);

// `name` for its `n`-th copy, the number before the extension:
// ("orders.csv", 1) is "orders (1).csv"; 0 gives `name` itself.
std::string NumberedFileName(const std::string& name, int n);

// `name` marked with `mark` (the operator's word for it) as what a download
// left when it was stopped before its end: "orders.csv" is "orders（未完成）.csv".
std::string IncompleteFileName(const std::string& name, const std::string& mark);

// The first of `name`, "name (1)", "name (2)", ... that `taken` says is free;
// empty when the first ten thousand are all taken.
std::string UniqueFileName(const std::string& name,
                           const std::function<bool(const std::string& name)>& taken);
