#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/BridgeCodec.h"
#include "protocol/HostCommand.h"

// docs/bridge.md, the page authors' contract, read as it is in the source tree:
// its message table and its b2c examples must say what the codec and the
// command table do.
namespace {

std::string ReadDoc() {
    std::ifstream in(VH_BRIDGE_DOC);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a message makes happen, in the words of the table's second column.
enum class Effect { Exit, Toggle, Minimise, LookLogin, LookWorking, Sound, None };

const std::map<std::string, Effect> kEffectNames = {
    {"exit", Effect::Exit},
    {"maximise / restore", Effect::Toggle},
    {"minimise", Effect::Minimise},
    {"login look", Effect::LookLogin},
    {"working look", Effect::LookWorking},
    {"new-order sound", Effect::Sound},
    {"none", Effect::None},
};

std::string NameOf(Effect effect) {
    for (const auto& [name, named] : kEffectNames)
        if (named == effect) return name;
    return "?";
}

struct Row {
    std::string json;
    std::string effect;
};

std::vector<Row> MessageRows(const std::string& doc) {
    static const std::regex row(R"(^\| `(\{[^`]*\})` \| ([^|]+?) \|)");
    std::vector<Row> rows;
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row)) rows.push_back({match[1], match[2]});
    }
    return rows;
}

std::vector<std::string> B2cExamples(const std::string& doc) {
    static const std::regex call(R"(b2c\('([^']*)'\))");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), call); it != std::sregex_iterator();
         ++it)
        texts.push_back((*it)[1]);
    return texts;
}

// The web process plays the sound for exactly this pair; the host takes the rest.
bool PlaysSound(int m, int s) {
    return m == BRIDGE_GROUP_NOTIFY && s == BRIDGE_NOTIFY_NEW_ORDER;
}

// The effect of (m, s) as the code decides it; Toggle when the window's state
// turns it into maximise or restore.
Effect ActualEffect(int m, int s) {
    if (PlaysSound(m, s)) return Effect::Sound;
    const HostCommand normal = ChooseHostCommand(m, s, false);
    const HostCommand maximised = ChooseHostCommand(m, s, true);
    if (normal == HostCommand::Maximize && maximised == HostCommand::Restore) return Effect::Toggle;
    if (normal != maximised) return Effect::None;  // no other command depends on the state
    switch (normal) {
        case HostCommand::Exit: return Effect::Exit;
        case HostCommand::Minimize: return Effect::Minimise;
        case HostCommand::LookLogin: return Effect::LookLogin;
        case HostCommand::LookWorking: return Effect::LookWorking;
        default: return Effect::None;
    }
}

// The text as the host window receives it, through the real copy-data block.
std::string Delivered(const std::string& text) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope;
    PackBridgeCopyData(text.c_str(), buffer, &envelope);
    return UnpackBridgeCopyData(envelope).value_or("<not a bridge message>");
}

class BridgeDocTest : public ::testing::Test {
protected:
    const std::string doc = ReadDoc();
    const std::vector<Row> rows = MessageRows(doc);
};

TEST_F(BridgeDocTest, EveryTableMessageDoesWhatItsRowSays) {
    ASSERT_FALSE(doc.empty()) << "cannot read " << VH_BRIDGE_DOC;
    ASSERT_GE(rows.size(), 7u) << "the message table was not found";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        ASSERT_TRUE(kEffectNames.count(row.effect)) << "unknown command \"" << row.effect << "\"";
        const std::string received = Delivered(row.json);
        EXPECT_EQ(received, row.json) << "the message does not reach the host whole";
        int m = 0, s = 0;
        ASSERT_TRUE(ParseBridgeMessage(received.c_str(), &m, &s));
        EXPECT_EQ(NameOf(ActualEffect(m, s)), row.effect);
    }
}

TEST_F(BridgeDocTest, EveryPairTheCodeActsOnIsInTheTable) {
    std::map<std::pair<int, int>, Effect> documented;
    for (const Row& row : rows) {
        int m = 0, s = 0;
        if (ParseBridgeMessage(row.json.c_str(), &m, &s) && kEffectNames.count(row.effect))
            documented[{m, s}] = kEffectNames.at(row.effect);
    }
    int acting = 0;
    for (int m = -1000; m <= 11000; ++m) {
        for (int s = -100; s <= 100; ++s) {
            const Effect effect = ActualEffect(m, s);
            if (effect == Effect::None) continue;
            ++acting;
            const auto it = documented.find({m, s});
            EXPECT_TRUE(it != documented.end() && it->second == effect)
                << "m " << m << " s " << s << " is not in the table as it acts";
        }
    }
    EXPECT_GT(acting, 0);
}

TEST_F(BridgeDocTest, EveryB2cExampleIsATableMessageAndEveryCommandHasOne) {
    std::set<std::string> tableTexts;
    for (const Row& row : rows) tableTexts.insert(row.json);
    const std::vector<std::string> examples = B2cExamples(doc);
    std::set<std::string> shown;
    for (const std::string& text : examples) {
        EXPECT_TRUE(tableTexts.count(text)) << text << " is not a message of the table";
        shown.insert(text);
    }
    for (const Row& row : rows) {
        if (row.effect == "none") continue;
        EXPECT_TRUE(shown.count(row.json)) << "no example of " << row.json;
    }
}

TEST_F(BridgeDocTest, TheStatedLimitIsTheCodecs) {
    const std::string limit = std::to_string(BRIDGE_BUFFER_SIZE - 1);
    EXPECT_NE(doc.find("## The " + limit + "-byte limit"), std::string::npos);
    EXPECT_NE(doc.find("at most the first **" + limit + " bytes**"), std::string::npos);
    // What the section says happens beyond it: the cut text no longer parses.
    const std::string longer = R"({"m":1,"s":3,"p":")" + std::string(300, 'x') + R"("})";
    int m = 0, s = 0;
    EXPECT_EQ(Delivered(longer).size(), BRIDGE_BUFFER_SIZE - 1u);
    EXPECT_FALSE(ParseBridgeMessage(Delivered(longer).c_str(), &m, &s));
}

}  // namespace
