#include "platform/Ui.h"  // before DataMes.h, whose view needs Label complete
#include "data/DataMes.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "data/CsvReader.h"
#include "data/DataGames.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "data/NumText.h"
#include "data/TableLoad.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"
#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

namespace {
// A message's text in the language the game shows.
const std::string& InShownLanguage(const DataMes::Data& d) {
    return LocalizeManager::IsEnglish() ? d.textEng : d.text;
}

// Every occurrence, left to right; replaced text is not searched again.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out += to;
    }
    if (pos == 0) return;
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

std::string MissingMessage(int32_t id) {
    return "message " + std::to_string(id) + " is missing from " + Resources::DisplayPath(DataMes::kResource);
}

// a - b as the game's 64-bit arithmetic does it (wrapping, never undefined).
int64_t Minus(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
}  // namespace

std::pair<int32_t, DataMes::Data> DataMes::ParseRow(const CsvRow& row) {
    table::NeedCells(kResource, row, 4, "id, ja, en, note");
    Data d;
    int32_t id = table::Cell(kResource, row, 0, "id", CsvReader::Int);
    d.text = row[1];
    d.textEng = row[2];
    d.textSub = row[3];
    return {id, std::move(d)};
}

void DataMes::Init() {
    if (isLoad) return;
    isLoad = true;
    table::Load(kResource, ParseRow, [](int32_t id, Data d) { data_.emplace(id, std::move(d)); });
}

const std::map<int32_t, DataMes::Data>& DataMes::data() {
    if (!isLoad) Init();
    return data_;
}

std::string DataMes::Text(int32_t id) {
    const auto& d = data();
    auto it = d.find(id);
    if (it == d.end()) throw std::out_of_range(MissingMessage(id));
    return InShownLanguage(it->second);
}

std::string DataMes::Format(int32_t id, std::initializer_list<std::string> values) {
    std::string t = Text(id);
    int n = 1;
    for (const std::string& v : values) {
        std::string key = "{" + std::to_string(n++) + "}";
        for (size_t at = t.find(key); at != std::string::npos; at = t.find(key, at + v.size())) t.replace(at, key.size(), v);
    }
    return t;
}

const std::vector<std::string>& DataMes::Placeholders() {
    static const std::vector<std::string> words = {
        "power",       "day",          "left_day",       "goal_day",     "left_unit",  "target_unit",
        "games_number", "var_power",   "up_unit",        "total_unit_pre", "stream_total", "unit_total",
        "local_num",   "local_num_var", "version",       "need_power",   "success_rate", "game_name",
    };
    return words;
}

void DataMes::ResetForTests() {
    data_.clear();
    isLoad = false;
    oneTime = 0.1f;
}

std::string DataMes::Resolve(const std::string& raw) const {
    const int32_t g = SaveData::goalCnt();
    // Every parameter and figure a message may name is looked up for every
    // message, in this order, so a table that lacks one fails on the first
    // render rather than on the day its message first shows. Only the words a
    // message holds are written out: a render is on most frames of a count.
    struct Figures {
        int64_t day, goalDay, target, localNum;
    };
    const Figures figures{SaveData::day, DataParam::Int(21 + g), DataParam::Long(1 + g), localNum};
    // The action of the day: its power cost, its chance and, for a stream, the game. Each
    // is looked up now; a stream's chance and the game's name are worked out, and numbers
    // written out, only for a text that names them (most do not).
    std::optional<int64_t> need, rate;
    const int32_t game = ActStreamManager::selectGameID;
    bool stream = false;
    switch (MainManager::actType) {
        case 0:
            need = DataParam::Int(70);
            DataGames::Get(game);  // the lookup of the chance and the name
            stream = true;
            break;
        case 1:
        case 2:
            need = DataParam::Int(70 + MainManager::actType);
            rate = DataParam::Int(79 + MainManager::actType);
            break;
        case 3:
            need = DataParam::Int(73);
            rate = DataGames::GetSuccessRateShop();  // notes in the log when the shop is sold out
            break;
        default:
            break;
    }
    if (raw.find('[') == std::string::npos && raw.find("\\n") == std::string::npos) return raw;

    static const std::pair<std::string_view, std::string (*)(const Figures&)> kWords[] = {
        {"[power]", [](const Figures&) { return std::to_string(SaveData::power); }},
        {"[day]", [](const Figures& f) { return std::to_string(f.day + 1); }},
        {"[left_day]", [](const Figures& f) { return std::to_string(f.goalDay - f.day); }},
        {"[goal_day]", [](const Figures& f) { return std::to_string(f.goalDay); }},
        {"[left_unit]", [](const Figures& f) { return NumText::Kanketa(Minus(f.target, SaveData::enrollment)); }},
        {"[target_unit]", [](const Figures& f) { return NumText::Kanketa(f.target); }},
        {"[games_number]", [](const Figures&) { return std::to_string(SaveData::games.size()); }},
        {"[var_power]",
         [](const Figures&) { return NumText::Sign(ActResultManager::var_power) + std::to_string(ActResultManager::var_power); }},
        {"[up_unit]",
         [](const Figures&) { return NumText::Sign(ActResultManager::up_unit) + NumText::Kanketa(ActResultManager::up_unit); }},
        {"[total_unit_pre]", [](const Figures&) { return NumText::Kanketa(ActResultManager::total_unit_pre); }},
        {"[stream_total]", [](const Figures&) { return std::to_string(SaveData::dayHistory.size()); }},
        {"[unit_total]", [](const Figures&) { return NumText::Kanketa(SaveData::enrollment); }},
        {"[local_num]", [](const Figures& f) { return std::to_string(f.localNum); }},
        {"[local_num_var]", [](const Figures& f) { return NumText::Sign(f.localNum) + NumText::Kanketa(f.localNum); }},
        {"[version]", [](const Figures&) { return Platform::Version(); }},
    };
    // The action's words, filled in only for the day's kind of action.
    auto action = [&](size_t k) -> std::optional<std::string> {
        switch (k) {
            case 0: return need ? std::optional(std::to_string(*need)) : std::nullopt;
            case 1:
                if (stream) return std::to_string(DataGames::GetSuccessRate(game));
                return rate ? std::optional(std::to_string(*rate)) : std::nullopt;
            default: return stream ? std::optional(DataGames::GetTitle(game)) : std::nullopt;
        }
    };
    static constexpr std::string_view kAction[] = {"[need_power]", "[success_rate]", "[game_name]"};
    // One pass over the text. A word is a bracketed name, so two never overlap, and
    // no filled-in value spells one (only a game's name may hold brackets, and it is
    // filled in last): the same as replacing each word in turn, in the order above.
    std::string t;
    t.reserve(raw.size() + 16);
    size_t pos = 0;
    for (size_t at; (at = raw.find('[', pos)) != std::string::npos;) {
        const std::string_view rest = std::string_view(raw).substr(at);
        t.append(raw, pos, at - pos);
        pos = at + 1;
        bool filled = false;
        for (const auto& [key, value] : kWords)
            if (rest.starts_with(key)) {
                t += value(figures);
                pos = at + key.size();
                filled = true;
                break;
            }
        for (size_t k = 0; !filled && k < std::size(kAction); ++k)
            if (rest.starts_with(kAction[k]))
                if (std::optional<std::string> value = action(k)) {
                    t += *value;
                    pos = at + kAction[k].size();
                    filled = true;
                }
        if (!filled) t += '[';
    }
    t.append(raw, pos, std::string::npos);

    // Line breaks last, so that they work inside filled-in values too.
    ReplaceAll(t, "\\n", "\n");
    return t;
}

Label* DataMes::TheLabel() {
    if (!mainText) mainText = object()->Get<Label>();
    return &*mainText;
}

void DataMes::OnCreate() { Init(); }

void DataMes::SetText() {
    Label* label = TheLabel();
    textOld.clear();
    label->SetText("");
    // A page still typing stops here, so it cannot write over this render.
    if (isPPP) Tweens::Kill(label);

    const auto& table = data();
    auto it = table.find(textID);
    if (it == table.end()) {
        textAll.clear();
        Log::Error(MissingMessage(textID) + " (shown on " + object()->Path() + ")");
        return;
    }
    textAll = Resolve(InShownLanguage(it->second));

    if (!isPPP) {
        label->SetText(textAll);
    } else {
        Tweens::Text(label, textAll, oneTime * static_cast<float>(text::Utf16Length(textAll)));
    }
}

void DataMes::Prefill() {
    // Only in a language already settled: settling it here would come before the saved choice is read.
    if (isPPP || !LocalizeManager::isLoad) return;
    auto it = data().find(textID);
    if (it == data().end()) return;
    std::string t = InShownLanguage(it->second);
    // A text with placeholders is left to the showing, which fills them from the state of then.
    if (t.find('[') != std::string::npos) return;
    ReplaceAll(t, "\\n", "\n");
    TheLabel()->SetText(t);
}

bool DataMes::NextPage() {
    Label* label = TheLabel();
    if (text::Utf16Length(label->text()) >= text::Utf16Length(textAll)) return true;
    Tweens::Kill(label);
    label->SetText(textAll);
    return false;
}

void DataMes::OnAfterFrame() {
    // A view that does not type its text out has no after-frame step (the base's says so).
    if (!isPPP) return Behaviour::OnAfterFrame();
    Label* label = mainText.get();
    if (!label || !label->enabled()) return;
    if (label->text() != textOld) SoundManager::PlaySE(SoundManager::ID::talk);
    textOld = label->text();
}
