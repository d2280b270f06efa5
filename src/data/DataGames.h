#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"
#include "rules/Formulas.h"

class Label;
struct CsvRow;

// The game catalogue ("CSV/GameTitle"), the rules that turn a game and the
// streamer into chances, and a view of one text of one game.
class DataGames : public BehaviourOf<DataGames> {
public:
    struct Data {
        std::string title, titleEng, sub, subEng, genre, genreEng;
        int32_t demand = 0, difficulty = 0;
        int32_t param_CHA = 0, param_ACT = 0, param_OBS = 0, param_TEC = 0, param_RES = 0;
    };
    enum class Type { title = 0, sub = 1, genre = 2 };

    static void Init();
    // The catalogue in file order.
    static const std::vector<std::pair<int32_t, Data>>& data();
    // The game by id; throws std::out_of_range naming the id when it is missing.
    static const Data& Get(int32_t id);
    static bool Has(int32_t id);

    static std::string GetTitle(int32_t id);
    static int32_t GetDemand(int32_t gameID);
    static int32_t GetSuccessRate(int32_t gameID);
    // A game's requirements in the order the abilities are kept.
    static formulas::Needs Needs(const Data& d);
    static int32_t GetSuccessRateShop();
    // The games the shop option `MainManager::actactIndex` can still find, and one of them drawn (-1 for none).
    static std::vector<int32_t> ShopItems();
    static int32_t GetShopItemList();
    // Whether ShopItems has any (asked on every render of the shop's chance).
    static bool AnyShopItem();

    // One data row (id and the 13 fields) as a record; throws CsvError naming the file and line.
    static std::pair<int32_t, Data> ParseRow(const CsvRow& row);
    static constexpr const char* kResource = "CSV/GameTitle";
    // Whether a game's difficulty and base demand both lie in the band of shop option 0..3.
    static bool FitsShop(int option, const Data& d);

    static inline bool isLoad = false;
    static void ResetForTests();

    // View
    int32_t gameID = 0;
    Type type = Type::title;
    Ref<Label> mainText;
    void SetText();
    void RemapRefs(const RefMap& m) override { m(mainText); }

protected:
    void OnCreate() override;
    void OnEnable() override { SetText(); }
};
