/*
 * Runs CheckContent over the shipped tables, over a folder of broken ones and over shipped tables
 * with one edit, and compares the printed problem lines with the expected ones. Run captures
 * standard output and sorts it, so the tests do not depend on the order in which problems are
 * found. Each test chooses a content root first and then may override or forget single tables,
 * since the check reads through Resources. One test also follows the parameter rows on from the
 * check into the game's own load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "data/ContentCheck.h"
#include "data/DataParam.h"
#include "presentation/GameEntry.h"
#include "data_support.h"
#include "platform/Resources.h"

namespace {

// The content root outlives a test, so TearDown points it back at the shipped tables before the
// state is reset.
struct ContentCheck : ::testing::Test {
    void SetUp() override { datatest::ResetState(); }
    void TearDown() override {
        Resources::SetRoot(STREAMER_SOURCE_CONTENT);
        datatest::ResetState();
    }
    // Runs the check; its printed lines, sorted.
    static std::vector<std::string> Run(int& count) {
        // CheckContent prints its problems and returns their number. Both are handed back, so a
        // test can check that the number agrees with the lines.
        testing::internal::CaptureStdout();
        count = CheckContent();
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string l; std::getline(out, l);) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(ContentCheck, ShippedTablesPass) {
    Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    int count = -1;
    // A new fault in a shipped table fails here, and the comparison of the lines shows its text.
    std::vector<std::string> lines = Run(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

// The check's rows wait for the game's load of the table, which takes them only
// while the table's text is the same.
TEST_F(ContentCheck, TheGameLoadsTheTableAsItIsAfterTheCheck) {
    Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    // Read before any edit, so that the expected value follows the shipped table when that is
    // rebalanced.
    const double shipped = DataParam::Value(70);
    const std::string param = Resources::LoadText("CSV/param");
    // The leading line break ties the match to the start of a row; without it \"70,\" would also
    // match inside a row for 170.
    const size_t at = param.find("\n70,");
    ASSERT_NE(at, std::string::npos);
    // Finds the comma after the value. In \"\\n70,20,note\" with at = 0, the first comma is at 3
    // and the second at 6, so the tail kept from end is \",note\".
    const size_t end = param.find(',', param.find(',', at + 1) + 1);
    const std::string edited = param.substr(0, at + 1) + "70," + std::to_string(shipped + 3) + param.substr(end);
    int count = -1;
    Run(count);
    EXPECT_EQ(count, 0);
    // The text changes after the check has read it, so rows kept from the check are out of date
    // and the load must parse the new text.
    Resources::Override("CSV/param", edited);
    DataParam::ResetForTests();
    EXPECT_EQ(DataParam::Value(70), shipped + 3) << "the game took the rows of the text the check read";
    // Now the check has read the same text that the game loads, and the value must still be the
    // edited one.
    Run(count);
    DataParam::ResetForTests();
    EXPECT_EQ(DataParam::Value(70), shipped + 3);
}

TEST_F(ContentCheck, FindsEveryFaultOfTheBrokenTables) {
    Resources::SetRoot(std::string(STREAMER_TEST_FIXTURES) + "/broken_content");
    const std::string P = Resources::DisplayPath("CSV/param") + ":";
    const std::string M = Resources::DisplayPath("CSV/msg") + ":";
    const std::string G = Resources::DisplayPath("CSV/GameTitle") + ":";
    const std::string S = Resources::DisplayPath("CSV/staff") + ":";
    std::vector<std::string> expected = {
        G + "5: a row needs 14 cells (id, title, titleEng, sub, subEng, genre, genreEng, demand, difficulty, "
            "param_CHA, param_ACT, param_OBS, param_TEC, param_RES), found 13",
        G + "1: game 0 is missing; every text of a stream day reads it until the first game is picked",
        G + "2: game 1: demand is 6; it must be 0 to 5",
        G + "2: game 1 needs no ability, so its chance of success is always 0 %",
        G + "3: game 2: difficulty is -1; it must be 0 to 5",
        G + "3: game 2 needs no ability, so its chance of success is always 0 %",
        G + "1: no game fits shop option 0 (demand and difficulty both 4-5)",

        P + "14: value \"x\" is not a number",
        P + "16: a row needs 3 cells (id, value, note), found 2",
        P + "18: id 55 appears again (first on line 17)",
        P + "4: goal 2 asks for 100 subscribers, not more than goal 1 (100); targets must ascend",
        P + "7: goal 2 is on day 8, not after goal 1 (day 10); goal days must ascend",
        P + "11: starting game 99 (parameter 42) is not in " + Resources::DisplayPath("CSV/GameTitle"),
        P + "1: parameter 52 (loss percentage bounds of a failed stream) is missing",
        P + "1: parameter 54 (growth percentage bounds of a successful stream) is missing",
        P + "1: parameter 147 (tiredness threshold) is missing",
        P + "34: parameter 100 (INT at which shop option 0 is sure) must be above 0",
        P + "34: parameter 100 (INT at which the shop chance reaches 100) is read as a whole number, so 0.5 counts as 0",
        P + "12: parameter 50 (200) is the low bound of a draw and is above its high bound, parameter 51 (100)",

        M + "7: id 19 appears again (first on line 6)",
        M + "52: a row needs 4 cells (id, ja, en, note), found 3",
        M + "1: message 11 (days-left label) is missing",
        M + "2: message 12 has no English text",
        M + "3: message 14 (ja): \"[left_units]\" is not a placeholder the game fills in",
        M + "5: message 18 has no Japanese text",

        S + "3: style \"big\" is not an integer",
        S + "4: a row needs 3 cells (style, ja, en), found 2",
    };
    // Run returns sorted lines, so this list needs the same order; above, it can stay grouped by
    // table.
    std::sort(expected.begin(), expected.end());
    int count = -1;
    EXPECT_EQ(Run(count), expected);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
}

TEST_F(ContentCheck, UnreadableTablesAreOneProblemEach) {
    Resources::SetRoot(std::string(STREAMER_TEST_FIXTURES) + "/broken_content");
    Resources::Forget("CSV/staff");
    Resources::Override("CSV/msg", "1,a,b,\n2,\"never closed\n");
    int count = -1;
    std::vector<std::string> lines = Run(count);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(Resources::DisplayPath("CSV/msg") + ":2: a quoted cell is never closed (\"が不正)"));
    int staff = 0, msg = 0;
    for (const std::string& l : lines) {
        // rfind with position 0 tests only the start of the line, and the bool adds 0 or 1 to the
        // count.
        staff += l.rfind(Resources::DisplayPath("CSV/staff") + ": cannot be read", 0) == 0;
        msg += l.rfind(Resources::DisplayPath("CSV/msg"), 0) == 0;
    }
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(msg, 1);  // no list of missing messages on top
}

TEST_F(ContentCheck, FractionsWhereTheGameReadsWholeNumbersAreReported) {
    Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    std::string param = Resources::LoadText("CSV/param");
    size_t at = param.find("\n70,");
    ASSERT_NE(at, std::string::npos);
    size_t end = param.find(',', param.find(',', at + 1) + 1);
    // Only the value cell is replaced; the id and the note stay, so the cut fraction is the one
    // problem: 25.5 is read as 25.
    Resources::Override("CSV/param", param.substr(0, at + 1) + "70,25.5" + param.substr(end));
    int count = -1;
    std::vector<std::string> lines = Run(count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("parameter 70 (") , std::string::npos);
    EXPECT_NE(lines[0].find("25.5 counts as 25"), std::string::npos);
}

// One change to a shipped table, and the one line the check gives for it.
struct Edit {
    const char* table;
    const char* line;  // the start of the shipped line to change ("" for the file's start)
    const char* with;  // the new line, or the whole text when line is ""
    const char* problem;
};

// Returns the whole text of a table with one line replaced. An empty line field means that with is
// the entire file, and a line that is not found gives an empty text, which the caller's ASSERT
// reports.
std::string Edited(const Edit& e) {
    const std::string resource = std::string("CSV/") + e.table;
    std::string text = Resources::LoadText(resource);
    if (!*e.line) return e.with;
    // The line break in front keeps \"1,\" from matching the end of an id such as 11.
    size_t at = text.find(std::string("\n") + e.line);
    if (at == std::string::npos) return "";
    // The changed row must be followed by a line break, because substr throws when end is npos.
    size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + e.with + text.substr(end);
}

TEST_F(ContentCheck, EachDoubtfulValueIsOneLine) {
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The literal is split before digits, since \\0 followed by 0 or 1 would be read as one longer
    // octal escape.
    const std::string utf16("\xFF\xFE;\0 \0n\0o\0t\0e\0\n\0" "0\0,\0" "1\0,\0x\0", 23);
    // Each replacement row breaks a single rule, so exactly one line is expected. In the staff
    // text the literal is split after \\xFF, or the c would join the hex escape; the bad byte
    // follows 1, comma and b, hence byte 4.
    const Edit kEdits[] = {
        {"param", "80,", "80,150,study chance", "parameter 80 (success chance) is 150; a chance in percent is 0 to 100"},
        {"param", "85,", "85,-1,shop chance", "parameter 85 (shop success chance) is -1; a chance in percent is 0 to 100"},
        {"param", "70,", "70,-5,stream cost", "parameter 70 (power cost) is -5; an action cannot give power by its cost"},
        {"GameTitle", "1,", "1,おかし積みパズル,,s,s,g,g,2,1,0,0,6,4,0", "game 1 has no English title"},
        {"GameTitle", "2,", "2,,Hop,s,s,g,g,2,1,0,7,0,3,0", "game 2 has no Japanese title"},
        {"GameTitle", "2,", "2,跳,Hop,s,s,g,g,2,1,0,0,0,0,0", "game 2 needs no ability, so its chance of success is always 0 %"},
        {"staff", "", "0,\xE3\x81\x82,a\n1,b\xFF" "c,d\n", "not UTF-8 (byte 0xFF at byte 4 of the line)"},
        {"msg", "", "", "not UTF-8 (UTF-16?)"},
    };
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.problem);
        datatest::ResetState();
        Resources::SetRoot(STREAMER_SOURCE_CONTENT);
        // An entry with both line and with empty stands for the UTF-16 text, which cannot be kept
        // in the struct's C strings because of its zero bytes.
        const std::string text = *e.with || *e.line ? Edited(e) : utf16;
        ASSERT_FALSE(text.empty());
        Resources::Override(std::string("CSV/") + e.table, text);
        int count = -1;
        std::vector<std::string> lines = Run(count);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(e.problem), std::string::npos) << lines[0];
        // The problem must also be filed under the edited table, so the line has to begin with
        // that table's path.
        EXPECT_EQ(lines[0].rfind(Resources::DisplayPath(std::string("CSV/") + e.table) + ":", 0), 0u) << lines[0];
    }
}

}  // namespace
