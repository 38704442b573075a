#pragma once
// Inside the access layer only: the client library's object interface,
// its status objects and reference-counted handles.

#include <firebird/Interface.h>

#include "db/fb/EIBError.h"

namespace rendo::db::fb::detail {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status object for one call sequence; Check() turns an error into
// EIBError.
class FbStatus {
public:
    FbStatus() : raw_(Master()->getStatus()), wrapper_(raw_) {}
    ~FbStatus() { raw_->dispose(); }
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool Failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void Check() {
        if (Failed()) {
            EIBError e(wrapper_.getErrors());
            wrapper_.init();
            throw e;
        }
    }
    void Clear() { wrapper_.init(); }

private:
    Firebird::IStatus* raw_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Owns one reference of a reference-counted interface.
template <typename T>
class FbRef {
public:
    FbRef() = default;
    explicit FbRef(T* p) : p_(p) {}
    ~FbRef() { reset(); }
    FbRef(const FbRef&) = delete;
    FbRef& operator=(const FbRef&) = delete;
    FbRef(FbRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    FbRef& operator=(FbRef&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up the reference without releasing it (after a call that
    // released the interface itself: commit, detach, close, free).
    T* Forget() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset(T* p = nullptr) {
        if (p_) p_->release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

}  // namespace rendo::db::fb::detail
