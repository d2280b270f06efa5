#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"

struct CsvRow;

// The tuning numbers, by id, from "CSV/param".
class DataParam : public BehaviourOf<DataParam> {
public:
    struct Data {
        double value = 0;
        std::string textSub;
    };
    static void Init();
    static const std::map<int64_t, Data>& data();
    // The value of id; throws a std::out_of_range naming the id and the table when it is missing.
    // Inline for the small ids, which the rules and the bots ask for many times a frame.
    static double Value(int64_t id) {
        if (isLoad && id >= 0 && static_cast<size_t>(id) < byId_.size())
            if (const Data* row = byId_[static_cast<size_t>(id)]) return row->value;
        return Find(id);
    }
    static int Int(int64_t id);        // truncated toward zero to 32 bits
    static int64_t Long(int64_t id);   // truncated toward zero to 64 bits

    // One data row (id, value, note) as a record; throws CsvError naming the file and line.
    static std::pair<int64_t, Data> ParseRow(const CsvRow& row);
    static constexpr const char* kResource = "CSV/param";

    static inline bool isLoad = false;
    static inline std::map<int64_t, Data> data_;
    static void ResetForTests();

private:
    // The rows by id for the small ids the rules ask for many times a frame.
    static inline std::vector<const Data*> byId_;
    static double Find(int64_t id);  // any id, the table loaded first

protected:
    void OnCreate() override { Init(); }
};
