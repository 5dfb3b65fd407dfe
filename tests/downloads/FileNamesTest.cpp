/*
 * Checks the pure string functions that turn a suggested download name into one fit for the disk.
 * SafeFileName cleans and shortens the suggestion, NumberedFileName and IncompleteFileName insert
 * text before the extension, and UniqueFileName tries names until a callback says one is free. No
 * file is touched: the taken names come from a set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/downloads/FileNames.h"

namespace {

// Separators and control characters become underscores, while leading dots and spaces and trailing
// ones are dropped. The fallback name is used when nothing is left, as for " . ".
TEST(SafeFileName, KeepsTheNameInItsFolderAndVisible) {
    struct Case {
        std::string suggested, expected;
    } cases[] = {
        {"orders.csv", "orders.csv"},
        {"订单 2024.xlsx", "订单 2024.xlsx"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a\\b/c.txt", "a_b_c.txt"},
        {".bashrc", "bashrc"},
        {"...hidden.csv", "hidden.csv"},
        {"name. . ", "name"},
        {"  orders.csv", "orders.csv"},
        {"line\nbreak\t.csv", "line_break_.csv"},
        {"bell\x07\x7f.csv", "bell__.csv"},
        {"..", "download"},
        {"", "download"},
        {" . ", "download"},
        {"bad\xff\xfe.csv", "bad\xEF\xBF\xBD\xEF\xBF\xBD.csv"},  // each invalid byte a U+FFFD
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.suggested, "download"), c.expected) << c.suggested;
}

TEST(SafeFileName, ShortensLongNamesKeepingTheExtensionAndWholeCharacters) {
    struct Case {
        std::string suggested, expectedEnd;
    } cases[] = {
        {std::string(300, 'a') + ".csv", ".csv"},
        {std::string(300, 'a') + ".tar.gz", ".tar.gz"},
        {std::string(120, 'x') + std::string(100, '\0') + "订单.pdf", ".pdf"},
    };
    for (const Case& c : cases) {
        const std::string name = SafeFileName(c.suggested, "download");
        // The limit counts bytes, not characters.
        EXPECT_LE(name.size(), 200u);
        EXPECT_EQ(name.substr(name.size() - c.expectedEnd.size()), c.expectedEnd);
    }
    // Three-byte characters: the cut never splits one.
    std::string chinese;
    // Each character takes three bytes in UTF-8, so the name is 304 bytes long with its extension
    // and has to be cut.
    for (int i = 0; i < 100; ++i) chinese += "订";
    const std::string name = SafeFileName(chinese + ".csv", "download");
    EXPECT_LE(name.size(), 200u);
    // Without the four bytes of ".csv" the rest must divide by three: 195 + 4 = 199 fits, whereas
    // filling all 200 bytes would leave 196 and a split character.
    EXPECT_EQ((name.size() - 4) % 3, 0u) << name;
}

TEST(IncompleteFileName, PutsTheMarkBeforeTheExtension) {
    // The mark is inserted as given, so the English one brings its own leading space.
    const std::string chinese = "\uff08\u672a\u5b8c\u6210\uff09", english = " (unfinished)";
    EXPECT_EQ(IncompleteFileName("orders.csv", chinese), "orders" + chinese + ".csv");
    EXPECT_EQ(IncompleteFileName("orders.csv", english), "orders (unfinished).csv");
    EXPECT_EQ(IncompleteFileName("export", chinese), "export" + chinese);
    // Where a copy's number goes: "a (1).tar.gz".
    EXPECT_EQ(IncompleteFileName("a.tar.gz", english), "a (unfinished).tar.gz");
}

// Zero leaves the name alone. "tar.gz" counts as one extension, but in "v1.2.report.pdf" only the
// last part does.
TEST(NumberedFileName, PutsTheNumberBeforeTheExtension) {
    struct Case {
        std::string name;
        int n;
        std::string expected;
    } cases[] = {
        {"orders.csv", 0, "orders.csv"},
        {"orders.csv", 1, "orders (1).csv"},
        {"orders.csv", 12, "orders (12).csv"},
        {"README", 2, "README (2)"},
        {"backup.tar.gz", 1, "backup (1).tar.gz"},
        {"data.tar", 1, "data (1).tar"},
        {"v1.2.report.pdf", 1, "v1.2.report (1).pdf"},
        {"orders (1).csv", 1, "orders (1) (1).csv"},
        {"订单.xlsx", 3, "订单 (3).xlsx"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberedFileName(c.name, c.n), c.expected) << c.name;
}

TEST(UniqueFileName, TakesTheFirstFreeNumber) {
    struct Case {
        std::set<std::string> existing;
        std::string expected;
    } cases[] = {
        {{}, "orders.csv"},
        {{"orders.csv"}, "orders (1).csv"},
        {{"orders.csv", "orders (1).csv"}, "orders (2).csv"},
        {{"orders.csv", "orders (2).csv"}, "orders (1).csv"},
        {{"orders (1).csv"}, "orders.csv"},
        {{"Orders.csv"}, "orders.csv"},  // names differ by case on this system
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            UniqueFileName("orders.csv",
                           [&](const std::string& name) { return c.existing.count(name) > 0; }),
            c.expected);
    }
}

TEST(UniqueFileName, GivesUpRatherThanLoopingForever) {
    // Every name is reported as taken, so the search must end by itself; the empty string means
    // that no name was found.
    EXPECT_EQ(UniqueFileName("orders.csv", [](const std::string&) { return true; }), "");
}

}  // namespace
