#pragma once
// The layout of the balance table by kind of dataset: the row count, the
// first detail row and the numbers of the summary rows that the statements
// read. A medical-corporation dataset (DATATYPE 3 with CODETYPE 1) has its
// own layout; every other dataset has the general one.
//
// The constants are named after their row in the general layout; 0 means
// that the layout has no such row (row 0 holds no line). They are set per
// dataset by SetupAccountConstants, which whoever opens a dataset calls
// after reading its basic information, and stay in force until the next
// call.

#include <cstdint>
#include <string>

namespace rendo::balance {

// Rows 1..50 hold the summary lines in both layouts; statement items start
// here in the general layout.
inline constexpr std::int32_t FirstDetailRow = 51;
// The medical load keeps rows 1..60 for its summary lines.
inline constexpr std::int32_t MbFirstDetailRow = 61;

inline constexpr std::int32_t kGeneralAccountCount = 500;
inline constexpr std::int32_t kMedicalAccountCount = 700;

// Rows of the general layout that have no constant: the cost group
// "5680".."5688" and the two notes rows folded out of notes receivable.
inline constexpr std::int32_t kCostGroupRow46 = 46;
inline constexpr std::int32_t kDiscountedNotesRow = 48;
inline constexpr std::int32_t kEndorsedNotesRow = 49;

struct TAccountConstants {
    bool Medical = false;
    std::int32_t AccountCount = kGeneralAccountCount;

    std::int32_t SumRow01 = 0, SumRow02 = 0, SumRow03 = 0, SumRow04 = 0, SumRow05 = 0;
    std::int32_t SumRow06 = 0, SumRow07 = 0, SumRow08 = 0, SumRow09 = 0, SumRow10 = 0;
    std::int32_t SumRow11 = 0, SumRow12 = 0, SumRow13 = 0, SumRow14 = 0, SumRow15 = 0;
    std::int32_t SumRow16 = 0, SumRow17 = 0, SumRow18 = 0, SumRow19 = 0, SumRow20 = 0;
    std::int32_t SumRow21 = 0, SumRow22 = 0, SumRowM19 = 0, SumRow23 = 0, SumRow24 = 0;
    std::int32_t SumRow25 = 0, SumRow26 = 0, SumRow27 = 0, SumRow28 = 0, SumRow29 = 0;
    std::int32_t SumRow30 = 0, SumRow31 = 0, SumRow32 = 0, SumRow33 = 0, SumRow34 = 0;
    std::int32_t SumRow35 = 0, SumRow36 = 0, SumRow37 = 0, SumRow38 = 0, SumRow39 = 0;
    std::int32_t SumRow40 = 0, SumRow41 = 0, SumRow42 = 0, SumRow43 = 0, SumRow44 = 0;
    std::int32_t SumRow45 = 0;

    // Group codes of the chart that this program reads: where the
    // profit-and-loss part of the statement order begins, and the cost
    // groups whose total names the dataset information fetches.
    std::string KGRP_PLTop;  // "4100"
    std::string KGRP_5580;
    std::string KGRP_5680;
    std::string KGRP_5780;
    std::string KGRP_5880;
    std::string KGRP_5688;  // the same in both layouts
};

// The constants of one layout, without touching the ones in force.
TAccountConstants AccountConstantsFor(bool medical);

// Puts the layout of the dataset's kind in force on the calling thread
// (each thread has its own constants in force). Never throws.
void SetupAccountConstants(bool medical) noexcept;

// The constants in force (the general layout until the first setup).
const TAccountConstants& AccountConstants() noexcept;

// 700 for the medical layout in force, else 500.
std::int32_t GetAccountCount() noexcept;

// True for a medical-corporation dataset: DATATYPE 3 with CODETYPE 1.
constexpr bool IsMedicalLayout(std::int32_t dataType, std::int32_t codeType) { return dataType == 3 && codeType == 1; }

}  // namespace rendo::balance
