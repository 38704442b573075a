#pragma once
// Rows of a small dataset built by hand, and an in-memory source that hands
// them to the engine the way the database reader does.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "balance/ComRendo.h"

namespace rendo::balance::test {

inline Currency Y(std::int64_t units) { return Currency::FromUnits(units); }

// A statement item with an opening balance and movements of period 1.
inline TKessanRow Item(std::string group, std::int32_t sub, std::int32_t taishaku, std::int64_t opening = 0,
                       std::string bspl = "B") {
    TKessanRow r;
    r.MSTREC = 1000 + sub;
    r.SUBREC = sub;
    r.GROUPM1 = group;
    r.GROUPM2 = group;
    r.KNAME = "item" + group + "-" + std::to_string(sub);
    r.BSPL = std::move(bspl);
    r.TAISHAKU = taishaku;
    r.KCODE = "-";
    r.USERCODE = "-";
    r.KAISIZAN = Y(opening);
    return r;
}

inline TMbKessanRow MbItem(std::string group, std::int32_t sub, std::int32_t taishaku, std::int64_t opening = 0,
                           std::string bspl = "B") {
    TMbKessanRow r;
    r.MSTREC = 2000 + sub;
    r.SUBREC = sub;
    r.GROUPM3 = group;
    r.KNAME = "mb" + group + "-" + std::to_string(sub);
    r.BSPL = std::move(bspl);
    r.TAISHAKU = taishaku;
    r.KCODE = "-";
    r.USERCODE = "-";
    r.KAISIZAN = Y(opening);
    return r;
}

inline TTotalNameRow Total(std::int32_t row, std::string group, std::string name, std::int32_t keskubun = 0) {
    TTotalNameRow t;
    t.ARRAYNUM = row;
    t.KGROUP = std::move(group);
    t.PLUSNAME = std::move(name);
    t.KESKUBUN = keskubun;
    return t;
}

// The summary rows of the general layout, each named after its row and
// coded with the upper bound of its group range (so that a total sorts
// after its items).
inline std::vector<TTotalNameRow> GeneralTotals() {
    const std::vector<std::pair<std::int32_t, std::string>> rows = {
        {1, "1120"},  {2, "1180"},  {3, "1280"},  {4, "1380"},  {5, "1390"},  {6, "1580"},  {7, "1680"},  {8, "1780"},
        {9, "1790"},  {10, "1880"}, {11, "1900"}, {12, "2180"}, {13, "2280"}, {14, "2380"}, {15, "2800"}, {16, "3180"},
        {17, "3210"}, {18, "3270"}, {19, "3280"}, {20, "3310"}, {21, "3330"}, {22, "3335"}, {23, "3480"}, {24, "3580"},
        {25, "3680"}, {26, "3800"}, {27, "3900"}, {28, "4800"}, {29, "5250"}, {30, "5400"}, {31, "5580"}, {32, "5680"},
        {33, "5780"}, {34, "5830"}, {35, "5850"}, {36, "5900"}, {37, "6180"}, {38, "6200"}, {39, "7180"}, {40, "7280"},
        {41, "7300"}, {42, "8180"}, {43, "8280"}, {44, "8290"}, {45, "8400"}, {46, "5688"},
    };
    std::vector<TTotalNameRow> out;
    for (const auto& [row, group] : rows) out.push_back(Total(row, group, "total" + std::to_string(row)));
    return out;
}

// ACCTOTALNAME as a lookup table; counts the lookups and the Finish call.
class TTotalNameTable : public ITotalNameLookup {
public:
    std::map<std::string, TTotalNameRecord> General;
    std::map<std::pair<std::string, std::int32_t>, TTotalNameRecord> Medical;
    std::vector<std::string> Asked;
    bool Finished = false;

    std::optional<TTotalNameRecord> Find(const std::string& group) override {
        Asked.push_back(group);
        const auto it = General.find(group);
        if (it == General.end()) return std::nullopt;
        return it->second;
    }
    std::optional<TTotalNameRecord> FindMb(const std::string& group, std::int32_t mask) override {
        Asked.push_back(group);
        const auto it = Medical.find({group, mask});
        if (it == Medical.end()) return std::nullopt;
        return it->second;
    }
    void Finish() override { Finished = true; }
};

// A dataset held in memory.
class TMemorySource : public IZaimuDataSource {
public:
    TBalanceDataInfo Info;
    TTrialBalanceRows General;
    TMbTrialBalanceRows Medical;
    TTotalNameTable Names;
    std::int32_t TaxModeRead = -1;

    const TBalanceDataInfo& DataInfo() const override { return Info; }
    TTrialBalanceRows ReadTrialBalanceRows(std::int32_t taxMode) override {
        TaxModeRead = taxMode;
        return General;
    }
    TMbTrialBalanceRows ReadMbTrialBalanceRows(std::int32_t taxMode) override {
        TaxModeRead = taxMode;
        return Medical;
    }
    std::unique_ptr<ITotalNameLookup> OpenTotalNames() override {
        // The engine owns the lookup; this one forwards to the table kept here.
        struct Forward : ITotalNameLookup {
            TTotalNameTable& table;
            explicit Forward(TTotalNameTable& t) : table(t) {}
            std::optional<TTotalNameRecord> Find(const std::string& g) override { return table.Find(g); }
            std::optional<TTotalNameRecord> FindMb(const std::string& g, std::int32_t m) override {
                return table.FindMb(g, m);
            }
            void Finish() override { table.Finish(); }
        };
        return std::make_unique<Forward>(Names);
    }
};

// Loads and computes a general dataset over a..e (period numbers).
inline std::vector<TBALANCE> Compute(const TTrialBalanceRows& rows, const TBalanceDataInfo& info, int a, int e,
                                     std::int32_t* lastRow = nullptr) {
    std::vector<TBALANCE> b(kGeneralAccountCount);
    std::vector<TQSORT> s(kGeneralAccountCount);
    const std::int32_t last = LoadTrialBalance(b, s, rows, info);
    if (lastRow != nullptr) *lastRow = last;
    TTotalNameTable names;
    CalcTrialBalance(b, false, kRangeExplicit, a, e, info, names);
    return b;
}

}  // namespace rendo::balance::test
