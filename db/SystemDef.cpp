/*
 * Keeps one process state, built on first use, plus a per-thread pointer that can divert
 * SystemDef() to a thread's own record. The mode bytes and era option bypass that pointer. Nothing
 * here locks, so writes to the shared state must finish before other threads read it.
 */
#include "db/SystemDef.h"

#include <stdexcept>
#include <string>

namespace rendo::db {

namespace {

struct State {
    TSystemDef def;
    std::uint8_t launchMode = kLaunchStandalone;
    std::uint8_t connectKind = kConnectStandalone;
    std::uint8_t oemVariant = kOemStandard;
    bool eraDisplay = false;
};

State& Process() noexcept {
    static State state;
    return state;
}

// An upper bound suffices because the values are unsigned and run from 0 without gaps: connection
// kind 3 exceeds 2 and throws before the store.
void Check(const char* what, std::uint8_t value, std::uint8_t highest) {
    if (value > highest) {
        throw std::out_of_range(std::string(what) + ": " + std::to_string(value));
    }
}

thread_local TSystemDef* t_own = nullptr;

}  // namespace

TSystemDef& SystemDef() noexcept { return t_own != nullptr ? *t_own : Process().def; }

// Saving the old pointer allows nesting, provided destruction runs in reverse order on the same
// thread.
TThreadSystemDef::TThreadSystemDef(const TSystemDef& record) : record_(record), previous_(t_own) { t_own = &record_; }
TThreadSystemDef::~TThreadSystemDef() { t_own = previous_; }

std::uint8_t LaunchMode() noexcept { return Process().launchMode; }
std::uint8_t ConnectKind() noexcept { return Process().connectKind; }
std::uint8_t OemVariant() noexcept { return Process().oemVariant; }

void SetLaunchMode(std::uint8_t value) {
    Check("LaunchMode", value, kLaunchCashBook);
    Process().launchMode = value;
}

void SetConnectKind(std::uint8_t value) {
    Check("ConnectKind", value, kConnectTerminal);
    Process().connectKind = value;
}

void SetOemVariant(std::uint8_t value) {
    Check("OemVariant", value, kOemAlternative2);
    Process().oemVariant = value;
}

bool EraDisplayOption() noexcept { return Process().eraDisplay; }
void SetEraDisplayOption(bool on) noexcept { Process().eraDisplay = on; }

// Leaves t_own alone, so a thread's own record survives the reset.
void ResetSystemDef() noexcept { Process() = State{}; }

}  // namespace rendo::db
