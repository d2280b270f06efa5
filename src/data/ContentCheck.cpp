// --check-content: reads the four tables the way the game does and reports
// everything the game relies on that they do not hold, one problem a line:
// "content/CSV/param.csv:12: reason". Line 1 stands for a row that is missing.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/ContentCheck.h"
#include "data/CsvReader.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/TableLoad.h"
#include "platform/Resources.h"

namespace {

constexpr const char* kParam = DataParam::kResource;
constexpr const char* kMsg = DataMes::kResource;
constexpr const char* kGames = DataGames::kResource;
constexpr const char* kStaff = "CSV/staff";

// A parsed row together with its line in the file. The checks run after the whole table is read,
// so without the line they could not point at the row they complain about.
template <class Data>
struct Entry {
    Data data;
    int line = 0;
};

// One Checker is passed through every check and gathers their findings in the order the checks
// run. Nothing here throws for a bad table: a CsvError is caught and turned into a problem, so one
// run can name many of them.
class Checker {
public:
    std::vector<ContentProblem> found;

    // The flag decides what a desktop run does: one problem with stopsPlay set is enough to keep
    // the game from being played, while a list without any is only logged as warnings.
    void Report(const std::string& text, bool stopsPlay) { found.push_back({text, stopsPlay}); }
    // A problem the game cannot play with (a failed lookup, a table that stops loading).
    void At(const char* resource, int line, const std::string& reason) {
        Report(CsvReader::Where(resource, line, reason), true);
    }
    // A problem the game plays on with, though not as the table's author meant.
    void Note(const char* resource, int line, const std::string& reason) {
        Report(CsvReader::Where(resource, line, reason), false);
    }

    // The data rows of a table, or nothing when it cannot be read at all. Bytes
    // that are not UTF-8 are told once, at their line.
    const CsvRows* Rows(const char* resource, bool stopsPlay) {
        // The returned pointer refers to the rows that CsvReader keeps, not to a copy. Null means
        // the table could not be read and that this has already been reported, so callers just
        // skip their checks.
        try {
            std::optional<CsvReader::Utf8Fault> bad;
            const CsvRows& rows = CsvReader::KeepTable(resource, &bad);  // kept for the game's load
            if (bad) Note(resource, bad->line, bad->reason);
            return &rows;
        } catch (const CsvError& e) {
            // The exception's text goes out as it stands, without another call to Where. The
            // caller picks the severity: an unreadable staff roll does not stop play, the other
            // three tables do.
            Report(e.what(), stopsPlay);
            return nullptr;
        }
    }

    // Every row that reads, by id; a bad row or a repeated id is reported and
    // skipped (the game's load stops there, so play cannot go on).
    template <class Id, class Data, class Parse>
    std::map<Id, Entry<Data>> Table(const char* resource, const CsvRows& rows, Parse parse) {
        // The map is ordered by id, so the checks that walk it report in id order, whatever the
        // order of the rows in the file.
        std::map<Id, Entry<Data>> out;
        for (const CsvRow& row : rows) {
            // The try sits inside the loop so that one bad row does not hide the rows after it. A
            // row skipped here leaves its id out of the map, so a required id can then also be
            // reported as missing.
            try {
                auto [id, data] = parse(row);
                auto [it, fresh] = out.emplace(static_cast<Id>(id), Entry<Data>{std::move(data), row.line});
                if (!fresh)
                    At(resource, row.line,
                       "id " + std::to_string(id) + " appears again (first on line " + std::to_string(it->second.line) +
                           ")");
            } catch (const CsvError& e) {
                Report(e.what(), true);
            }
        }
        return out;
    }
};

// ---- Parameters

struct ParamNeed {
    // Both ends are included; a single id is written with first equal to last.
    int first, last;
    const char* meaning;
};
// The fixed ids of the parameter catalogue (the goal and starting-game ids depend on 0 and 40).
constexpr ParamNeed kParams[] = {
    {50, 51, "subscriber floor band of a stream"},
    {52, 53, "loss percentage bounds of a failed stream"},
    {54, 55, "growth percentage bounds of a successful stream"},
    {70, 73, "power cost of stream, study, holiday, shop"},
    {80, 80, "success chance of a study"},
    {81, 81, "success chance of a holiday"},
    {82, 85, "shop success chance at INT 0"},
    {89, 89, "weight of difficulty in the stream growth"},
    {90, 91, "bounds of the ability gains of a stream"},
    {92, 93, "bounds of the ability gain of playing outside"},
    {100, 103, "INT at which the shop chance reaches 100"},
    {120, 127, "bounds of the study gains"},
    {130, 135, "demand multipliers of the stream growth"},
    {140, 140, "bonus subscribers per hundred on a good stream"},
    {145, 146, "power restored by a holiday"},
    {147, 147, "tiredness threshold"},
    {160, 160, "scroll time of the staff roll"},
    {161, 161, "length of the action performance"},
};
// Pairs read as [low, high] draws.
constexpr int kBounds[][2] = {{50, 51}, {52, 53}, {54, 55}, {90, 91}, {92, 93},
                              {120, 121}, {122, 123}, {124, 125}, {126, 127}};

using Params = std::map<int64_t, Entry<DataParam::Data>>;

// A stream drops trailing zeros, so 1.5 prints as "1.5" and 120 as "120", where std::to_string
// would give "1.500000". It keeps six significant digits, so this is for messages only.
std::string CsvNumber(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Cuts towards zero: 1.9 becomes 1 and -1.9 becomes -1. Casting a double that does not fit int64_t
// is undefined behaviour, so NaN becomes 0 and values from 9.2e18 up, a little below the type's
// real limit, go to the nearest end of the range.
int64_t AsLong(double v) {
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    if (t >= 9.2e18) return INT64_MAX;
    if (t <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(t);
}

// games is null when the games table could not be read. The starting games are then still required
// to be present, but their ids are not looked up.
void CheckParams(Checker& c, const Params& p, const std::map<int32_t, Entry<DataGames::Data>>* games) {
    // The silent lookup, for ids that another step already requires. Using need there would report
    // the same missing id twice.
    auto find = [&](int64_t id) -> const Entry<DataParam::Data>* {
        auto it = p.find(id);
        return it == p.end() ? nullptr : &it->second;
    };
    auto need = [&](int64_t id, const std::string& meaning) -> const Entry<DataParam::Data>* {
        const auto* e = find(id);
        if (!e) c.At(kParam, 1, "parameter " + std::to_string(id) + " (" + meaning + ") is missing");
        return e;
    };

    // Goals: N, then N targets from id 1 and N days from id 21, both ascending.
    int n = 0;
    if (const auto* e = need(0, "number of goals")) {
        int64_t v = AsLong(e->data.value);
        // Twenty goals would not fit: the day of goal 20 would be id 40, which holds the number of
        // starting games.
        if (v < 1 || v > 19)
            c.At(kParam, e->line,
                 "parameter 0 (number of goals) is " + std::to_string(v) +
                     "; it must be 1 to 19 (targets use ids 1-19, goal days ids 21-39)");
        // A count out of range is reported once and then clamped, so the goals that do have ids
        // are still checked: 25 checks goals 1 to 19, and -3 checks none. If parameter 0 is
        // missing, n stays 0 and the goals are skipped.
        n = static_cast<int>(std::clamp<int64_t>(v, 0, 19));
    }
    for (int g = 1; g <= n; ++g) {
        const std::string goal = "goal " + std::to_string(g);
        const auto* target = need(g, goal + ": subscriber target");
        const auto* day = need(20 + g, goal + ": day");
        // Goal 1 has no goal before it to be compared with, so its day gets a fixed lower limit
        // instead.
        if (g == 1 && day && AsLong(day->data.value) < 1)
            c.Note(kParam, day->line, "goal 1 is on day " + std::to_string(AsLong(day->data.value)) +
                                        "; goal days start at 1");
        if (g == 1) continue;
        const std::string before = "goal " + std::to_string(g - 1);
        // The round before has already reported these if they are missing. A gap also breaks the
        // chain: without a target for goal 3, the target of goal 4 is compared with nothing.
        const auto* prevTarget = find(g - 1);
        const auto* prevDay = find(20 + g - 1);
        // Equal counts as not ascending, and both sides are cut to whole numbers first: 1000
        // followed by 1000.7 is reported, because both read as 1000.
        if (target && prevTarget && AsLong(target->data.value) <= AsLong(prevTarget->data.value))
            c.Note(kParam, target->line,
                 goal + " asks for " + std::to_string(AsLong(target->data.value)) + " subscribers, not more than " +
                     before + " (" + std::to_string(AsLong(prevTarget->data.value)) + "); targets must ascend");
        if (day && prevDay && AsLong(day->data.value) <= AsLong(prevDay->data.value))
            c.Note(kParam, day->line,
                 goal + " is on day " + std::to_string(AsLong(day->data.value)) + ", not after " + before +
                     " (day " + std::to_string(AsLong(prevDay->data.value)) + "); goal days must ascend");
    }

    // Starting games: parameter 40 counts them, ids 41 on name them.
    if (const auto* e = need(40, "number of starting games")) {
        // The count stays a real number here. The loop below runs while count > k, so 2.5 asks for
        // three games, ids 41 to 43; that is why the message rounds up, giving 10 for 9.5. Zero or
        // less asks for none.
        double count = e->data.value;
        if (count > 9)
            c.At(kParam, e->line,
                 "parameter 40 (number of starting games) is " +
                     std::to_string(AsLong(std::ceil(count))) + "; at most 9 fit in ids 41-49");
        // The limit of 9 holds even when the count is larger, because id 50 already belongs to the
        // subscriber floor band.
        for (int k = 0; k < 9 && count > k; ++k) {
            const auto* s = need(41 + k, "starting game " + std::to_string(k + 1));
            if (!s || !games) continue;
            int64_t id = AsLong(s->data.value);
            if (!games->count(static_cast<int32_t>(id)))
                c.At(kParam, s->line,
                     "starting game " + std::to_string(id) + " (parameter " + std::to_string(41 + k) +
                         ") is not in " + Resources::DisplayPath(kGames));
        }
    }

    // This pass reports each missing id of the catalogue. The passes after it look ids up with
    // find and step over the ones that are absent.
    for (const ParamNeed& r : kParams)
        for (int id = r.first; id <= r.last; ++id) need(id, r.meaning);
    for (int id = 80; id <= 85; ++id)
        if (const auto* e = find(id); e && (e->data.value < 0 || e->data.value > 100))
            c.Note(kParam, e->line,
                   "parameter " + std::to_string(id) + " (" + (id < 82 ? "success chance" : "shop success chance") +
                       ") is " + CsvNumber(e->data.value) + "; a chance in percent is 0 to 100");
    // A cost of 0 is accepted; only a negative one is noted.
    for (int id = 70; id <= 73; ++id)
        if (const auto* e = find(id); e && e->data.value < 0)
            c.Note(kParam, e->line,
                   "parameter " + std::to_string(id) + " (power cost) is " + CsvNumber(e->data.value) +
                       "; an action cannot give power by its cost");
    // The value is cut to a whole number before the test, so 0.5 is refused as 0. Unlike the range
    // checks above, this one stops play.
    for (int id = 100; id <= 103; ++id)
        if (const auto* e = find(id); e && AsLong(e->data.value) <= 0)
            c.At(kParam, e->line,
                 "parameter " + std::to_string(id) + " (INT at which shop option " + std::to_string(id - 100) +
                     " is sure) must be above 0");
    // Whole numbers where the game reads an integer: a 1.5 would silently count as 1.
    // (89, 147 and 161 are used as real numbers; 160 is documented as truncated.)
    for (const ParamNeed& r : kParams)
        for (int id = r.first; id <= r.last; ++id) {
            // The loop covers only the ids in kParams, so a fraction in a goal or in the starting
            // games is not noted here.
            if (id == 89 || id == 147 || id == 160 || id == 161) continue;
            if (const auto* e = find(id); e && e->data.value != std::trunc(e->data.value))
                c.Note(kParam, e->line,
                     "parameter " + std::to_string(id) + " (" + r.meaning + ") is read as a whole number, so " +
                         CsvNumber(e->data.value) + " counts as " + std::to_string(AsLong(e->data.value)));
        }
    // Equal bounds are accepted. The comparison uses the whole parts, so a low of 5.9 with a high
    // of 5.1 passes as 5 and 5. A pair with one side missing is skipped.
    for (const auto& b : kBounds) {
        const auto* lo = find(b[0]);
        const auto* hi = find(b[1]);
        if (lo && hi && AsLong(lo->data.value) > AsLong(hi->data.value))
            c.Note(kParam, lo->line,
                 "parameter " + std::to_string(b[0]) + " (" + std::to_string(AsLong(lo->data.value)) +
                     ") is the low bound of a draw and is above its high bound, parameter " + std::to_string(b[1]) +
                     " (" + std::to_string(AsLong(hi->data.value)) + ")");
    }
}

// ---- Messages

struct MessageNeed {
    int first, last;
    const char* use;
};
// An id outside these ranges, such as 13, may be absent without a report. If it is in the table,
// its texts are checked like the others.
constexpr MessageNeed kMessages[] = {
    {11, 12, "days-left label"},
    {14, 15, "subscriber label"},
    {18, 21, "action name"},
    {22, 27, "study option name"},
    {28, 31, "shop option name"},
    {32, 33, "holiday option name"},
    {34, 34, "final status day line"},
    {49, 54, "ability name"},
    {66, 71, "study option effect"},
    {85, 85, "final status text"},
    {86, 89, "shop option effect"},
    {90, 90, "TV news page"},
    {92, 92, "TV game-over page"},
    {93, 93, "TV page before a stream"},
    {94, 95, "TV final clear page"},
    {96, 96, "TV page before a stream"},
    {97, 101, "result headline"},
    {105, 106, "language name"},
    {109, 112, "TV final clear page"},
    {113, 113, "TV advert page"},
    {134, 134, "store id of the app"},
    {136, 136, "privacy policy address"},
    {200, 275, "scene text"},
    {280, 284, "debug button"},
    {300, 300, "developer id on the store"},
    {302, 302, "advert id"},
    {304, 304, "advert id"},
    {306, 306, "advert id"},
    {308, 308, "advert id"},
    {320, 320, "top bar text"},
    {321, 335, "why panel text"},
    {340, 342, "career chart text"},
};

// Only lower-case ASCII letters and the underscore count, so bracketed text such as "[A]" or "[1]"
// is taken as ordinary text and not reported.
bool PlaceholderChar(char ch) { return (ch >= 'a' && ch <= 'z') || ch == '_'; }

void CheckPlaceholders(Checker& c, int line, int32_t id, const char* language, const std::string& text) {
    const auto& known = DataMes::Placeholders();
    // The search resumes one character after the last bracket, not after the word, so in "[[day]"
    // the first bracket is passed over and the second one is still examined.
    for (size_t i = text.find('['); i != std::string::npos; i = text.find('[', i + 1)) {
        size_t j = i + 1;
        while (j < text.size() && PlaceholderChar(text[j])) ++j;
        // Empty brackets, a word cut off by the end of the text, and a word followed by something
        // other than the closing bracket are not treated as placeholders.
        if (j == i + 1 || j >= text.size() || text[j] != ']') continue;
        // Takes the word without its brackets: for "[day]" starting at i = 4, j stops at 8 and the
        // call is substr(5, 3).
        std::string word = text.substr(i + 1, j - i - 1);
        if (std::find(known.begin(), known.end(), word) == known.end())
            c.Note(kMsg, line,
                 "message " + std::to_string(id) + " (" + language + "): \"[" + word +
                     "]\" is not a placeholder the game fills in");
    }
}

void CheckMessages(Checker& c, const std::map<int32_t, Entry<DataMes::Data>>& m) {
    for (const MessageNeed& r : kMessages)
        for (int id = r.first; id <= r.last; ++id)
            if (!m.count(id)) c.At(kMsg, 1, "message " + std::to_string(id) + " (" + r.use + ") is missing");
    // Walks every row that was read, not only the required ids. A missing message stops play, but
    // an empty text in either language is only noted.
    for (const auto& [id, e] : m) {
        if (e.data.text.empty()) c.Note(kMsg, e.line, "message " + std::to_string(id) + " has no Japanese text");
        if (e.data.textEng.empty()) c.Note(kMsg, e.line, "message " + std::to_string(id) + " has no English text");
        CheckPlaceholders(c, e.line, id, "ja", e.data.text);
        CheckPlaceholders(c, e.line, id, "en", e.data.textEng);
    }
}

// ---- Games

void CheckGames(Checker& c, const std::map<int32_t, Entry<DataGames::Data>>& g) {
    if (!g.count(0))
        c.At(kGames, 1, "game 0 is missing; every text of a stream day reads it until the first game is picked");
    for (const auto& [id, e] : g) {
        // id and line are captured as copies under their own names because C++17 does not let a
        // lambda capture a structured binding such as id directly.
        auto stars = [&c, id = id, line = e.line](const char* field, int32_t v) {
            if (v < 0 || v > 5)
                c.At(kGames, line,
                     "game " + std::to_string(id) + ": " + field + " is " + std::to_string(v) + "; it must be 0 to 5");
        };
        stars("demand", e.data.demand);
        stars("difficulty", e.data.difficulty);
        const std::string game = "game " + std::to_string(id);
        if (e.data.title.empty()) c.Note(kGames, e.line, game + " has no Japanese title");
        if (e.data.titleEng.empty()) c.Note(kGames, e.line, game + " has no English title");
        const int32_t needs[] = {e.data.param_CHA, e.data.param_ACT, e.data.param_OBS, e.data.param_TEC,
                                 e.data.param_RES};
        // One need above 0 is enough to pass: 0, 0, 3, 0, 0 is accepted, while five values of 0 or
        // less are noted.
        if (std::all_of(std::begin(needs), std::end(needs), [](int32_t v) { return v <= 0; }))
            c.Note(kGames, e.line, game + " needs no ability, so its chance of success is always 0 %");
    }
    // These labels only word the message; DataGames::FitsShop decides what fits. If its bands
    // change, the labels must be changed by hand, in option order.
    static const char* const kBands[] = {"4-5", "3-4", "2-3", "0-2"};
    for (int option = 0; option < 4; ++option) {
        bool any = false;
        // Once a game fits, the || keeps FitsShop from being called for the rest. A table with no
        // games leaves every option unmatched, so all four are noted.
        for (const auto& [id, e] : g) any = any || DataGames::FitsShop(option, e.data);
        if (!any)
            c.Note(kGames, 1,
                 "no game fits shop option " + std::to_string(option) + " (demand and difficulty both " +
                     kBands[option] + ")");
    }
}

// ---- Staff roll

void CheckStaff(Checker& c, const CsvRows& rows) {
    // Nothing is kept from these rows: the two calls are made for the CsvError they throw, and the
    // problems never stop play. The cell count is tested before the style cell is read as an
    // integer; the two texts are not examined.
    for (const CsvRow& row : rows) {
        try {
            table::NeedCells(kStaff, row, 3, "style, ja, en");
            table::Cell(kStaff, row, 0, "style", CsvReader::Int);
        } catch (const CsvError& e) {
            c.Report(e.what(), false);
        }
    }
}

}  // namespace

// Reads all four tables first, so problems of reading come ahead of problems of content. The games
// are then parsed before the parameters, because the starting games are looked up among them.
std::vector<ContentProblem> FindContentProblems() {
    Checker c;
    auto paramRows = c.Rows(kParam, true);
    auto msgRows = c.Rows(kMsg, true);
    auto gameRows = c.Rows(kGames, true);
    auto staffRows = c.Rows(kStaff, false);

    // The row readers are called through lambdas: the browser build's compiler
    // (clang 14) emits a wrong type for a static member function passed bare.
    std::optional<std::map<int32_t, Entry<DataGames::Data>>> games;
    // games stays empty only when the table could not be read. A table that reads but has no rows
    // gives an empty map instead, and then each starting game is reported as not found.
    if (gameRows) {
        games = c.Table<int32_t, DataGames::Data>(kGames, *gameRows, [](const CsvRow& r) { return DataGames::ParseRow(r); });
        CheckGames(c, *games);
    }
    if (paramRows) {
        auto params = c.Table<int64_t, DataParam::Data>(kParam, *paramRows, [](const CsvRow& r) { return DataParam::ParseRow(r); });
        CheckParams(c, params, games ? &*games : nullptr);
    }
    if (msgRows) CheckMessages(c, c.Table<int32_t, DataMes::Data>(kMsg, *msgRows, [](const CsvRow& r) { return DataMes::ParseRow(r); }));
    if (staffRows) CheckStaff(c, *staffRows);
    // found is a member of the local c, so a plain return would copy the vector; the move hands it
    // over.
    return std::move(c.found);
}

// Prints one problem a line and returns how many there were. The count includes those that do not
// stop play, so --check-content exits with 1 for a single note.
int CheckContent() {
    const std::vector<ContentProblem> problems = FindContentProblems();
    for (const ContentProblem& p : problems) std::fputs((p.text + "\n").c_str(), stdout);
    std::fflush(stdout);
    return static_cast<int>(problems.size());
}
