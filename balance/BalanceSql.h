#pragma once
// The statements of the balance engine. Values always travel as
// parameters.

#include <string_view>

namespace rendo::balance::sql {

inline constexpr std::string_view kTotalNames = "SELECT * FROM ACCTOTALNAME ORDER BY KGROUP ";
inline constexpr std::string_view kKessanRows = "SELECT * FROM SP_SISANHYO_KESSAN( :TAX , :ZENTAX ) ";
inline constexpr std::string_view kAccountEntry = "SELECT EXT1_KS FROM KAMOKUMST WHERE KCODE=:TOKUTEI AND USE>0 ";

inline constexpr std::string_view kMbTotalNames =
    "SELECT * FROM ACCTOTALNAME WHERE 16=BIN_AND( MB_JIGYOU,16 ) ORDER BY KGROUP ";
inline constexpr std::string_view kFacilityCount = "SELECT COUNT(*) FROM SISETUMST WHERE MB_JIGYOU=:JIGYOU";
inline constexpr std::string_view kMbRows = "SELECT * FROM SP_SISETUHIKAKU_SISANHYO( '','' ,:TAX , 0, 0)";

// The group travels as a text of its own width, so that a code longer than
// the column is simply not found.
inline constexpr std::string_view kTotalName =
    "SELECT PLUSNAME,MINUSNAME,MODIFY FROM ACCTOTALNAME WHERE (KGROUP=CAST(:KGROUP AS VARCHAR(40)))";
inline constexpr std::string_view kMbTotalName =
    "SELECT PLUSNAME,MINUSNAME,MODIFY FROM ACCTOTALNAME "
    "WHERE (BIN_AND( MB_JIGYOU,CAST(:MASK AS INTEGER))=:MASK ) AND (KGROUP=CAST(:KGROUP AS VARCHAR(40)))";

// The settings read by the engine.
inline constexpr std::string_view kTegataSousaiKey = "決算書手形相殺区分";
inline constexpr std::string_view kKikinGroup = "法人概要";
inline constexpr std::string_view kKikinItem = "基金";
inline constexpr std::string_view kKikinDefault = "無";
inline constexpr std::string_view kKikinOn = "有";

// Fixed accounts found by name in the dataset information.
inline constexpr std::string_view kNotesReceivable = "受取手形";
inline constexpr std::string_view kDiscountedNotes = "割引手形";
inline constexpr std::string_view kEndorsedNotes = "裏書手形";
inline constexpr std::string_view kRetainedEarnings = "繰越利益剰余金";
inline constexpr std::string_view kMedicalRetainedEarnings = "前期繰越利益";

}  // namespace rendo::balance::sql
