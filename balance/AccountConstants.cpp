#include "balance/AccountConstants.h"

namespace rendo::balance {

namespace {

// The two layouts, built once for the process.
const TAccountConstants& Layout(bool medical) noexcept {
    static const TAccountConstants general = AccountConstantsFor(false);
    static const TAccountConstants medicalLayout = AccountConstantsFor(true);
    return medical ? medicalLayout : general;
}

// Each thread's own layout in force: the workers of a group run each open a
// dataset of their own, which may be of the other layout. A plain pointer,
// which needs nothing at the thread's end (MinGW frees a thread_local's
// storage before its destructor runs, so an object with one there ends the
// thread with a fault).
thread_local const TAccountConstants* t_inForce = nullptr;

const TAccountConstants& InForce() noexcept { return t_inForce != nullptr ? *t_inForce : Layout(false); }

}  // namespace

TAccountConstants AccountConstantsFor(bool medical) {
    TAccountConstants c;
    c.Medical = medical;
    c.AccountCount = medical ? kMedicalAccountCount : kGeneralAccountCount;
    // general value, medical value
    const auto set = [medical](std::int32_t& field, std::int32_t general, std::int32_t med) {
        // For a medical dataset SumRow15 becomes 14 and SumRow14 becomes 0; SumRowM19 is the
        // reverse case, 0 in general and 19 in medical.
        field = medical ? med : general;
    };
    set(c.SumRow01, 1, 1);
    set(c.SumRow02, 2, 2);
    set(c.SumRow03, 3, 3);
    set(c.SumRow04, 4, 4);
    set(c.SumRow05, 5, 5);
    set(c.SumRow06, 6, 6);
    set(c.SumRow07, 7, 7);
    set(c.SumRow08, 8, 8);
    set(c.SumRow09, 9, 9);
    set(c.SumRow10, 10, 10);
    set(c.SumRow11, 11, 11);
    set(c.SumRow12, 12, 12);
    set(c.SumRow13, 13, 13);
    set(c.SumRow14, 14, 0);
    set(c.SumRow15, 15, 14);
    set(c.SumRow16, 16, 15);
    set(c.SumRow17, 17, 0);
    set(c.SumRow18, 18, 0);
    set(c.SumRow19, 19, 16);
    set(c.SumRow20, 20, 0);
    set(c.SumRow21, 21, 0);
    set(c.SumRow22, 22, 17);
    set(c.SumRowM19, 0, 19);
    set(c.SumRow23, 23, 21);
    set(c.SumRow24, 24, 22);
    set(c.SumRow25, 25, 0);
    set(c.SumRow26, 26, 23);
    set(c.SumRow27, 27, 24);
    set(c.SumRow28, 28, 32);
    set(c.SumRow29, 29, 0);
    set(c.SumRow30, 30, 0);
    set(c.SumRow31, 31, 0);
    set(c.SumRow32, 32, 0);
    set(c.SumRow33, 33, 0);
    set(c.SumRow34, 34, 0);
    set(c.SumRow35, 35, 0);
    set(c.SumRow36, 36, 32);
    set(c.SumRow37, 37, 33);
    set(c.SumRow38, 38, 42);
    set(c.SumRow39, 39, 43);
    set(c.SumRow40, 40, 44);
    set(c.SumRow41, 41, 45);
    set(c.SumRow42, 42, 46);
    set(c.SumRow43, 43, 47);
    set(c.SumRow44, 44, 48);
    set(c.SumRow45, 45, 0);

    // Assigned without the helper because the codes do not depend on the layout.
    c.KGRP_PLTop = "4100";
    c.KGRP_5580 = "5580";
    c.KGRP_5680 = "5680";
    c.KGRP_5780 = "5780";
    c.KGRP_5880 = "5880";
    c.KGRP_5688 = "5688";
    return c;
}

void SetupAccountConstants(bool medical) noexcept { t_inForce = &Layout(medical); }

// The reference is to the shared object itself: after the next setup it shows the new layout,
// whereas a copied row number stays old.
const TAccountConstants& AccountConstants() noexcept { return InForce(); }

std::int32_t GetAccountCount() noexcept { return InForce().AccountCount; }

}  // namespace rendo::balance
