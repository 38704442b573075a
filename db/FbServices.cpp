/*
 * Runs a full validation of a database file, or lists the databases a server has open, through the
 * Firebird services API. Both operations attach a ServiceManager, exchange tagged byte buffers
 * with it and decode the reply item by item into text lines. Request buffers come from Builder.
 * Firebird calls report into a Status, and its Check turns an error into an exception, so Check
 * has to follow the call before the result is used. The attachment lasts as long as the
 * ServiceManager object, and validation must be started before its output can be queried.
 */
#include "db/FbServices.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/fb/ClientEnvironment.h"
#include "db/fb/ClientLibrary.h"
#include "db/fb/EIBError.h"
#include "platform/Cp932.h"

namespace rendo::db {
namespace {

// The static local fetches the master interface on first use and keeps it for later calls; if
// fetching throws, the next call tries again.
Firebird::IMaster* Master() {
    static Firebird::IMaster* const master = fb::ClientLibrary().GetMasterInterface();
    return master;
}

// One status object per call sequence; an error becomes fb::EIBError.
class Status {
public:
    Status() : raw_(Master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    // Lets `&st` be passed straight to Firebird calls. It yields the wrapper, not the address of
    // the Status object itself.
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    void Check() {
        if ((wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0) {
            // The exception is built from the error vector before init() clears it; in the other
            // order the details would be lost.
            fb::EIBError e(wrapper_.getErrors());
            wrapper_.init();
            throw e;
        }
    }

private:
    // Declared before wrapper_ because members are initialised in declaration order and wrapper_
    // is constructed from this pointer.
    Firebird::IStatus* raw_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Owns a Firebird parameter-block builder of the given kind and appends tags in call order. Each
// call uses its own Status and throws fb::EIBError on failure.
class Builder {
public:
    explicit Builder(unsigned kind) {
        Status st;
        builder_ = Master()->getUtilInterface()->getXpbBuilder(&st, kind, nullptr, 0);
        st.Check();
    }
    ~Builder() { builder_->dispose(); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    void Tag(unsigned char tag) {
        Status st;
        builder_->insertTag(&st, tag);
        st.Check();
    }
    void String(unsigned char tag, const std::string& value) {
        Status st;
        builder_->insertString(&st, tag, value.c_str());
        st.Check();
    }
    void Int(unsigned char tag, int value) {
        Status st;
        builder_->insertInt(&st, tag, value);
        st.Check();
    }
    // Copies the finished block out, because the pointer from getBuffer belongs to the builder and
    // must not outlive it.
    std::vector<unsigned char> Bytes() {
        Status st;
        const unsigned len = builder_->getBufferLength(&st);
        st.Check();
        const unsigned char* p = builder_->getBuffer(&st);
        st.Check();
        return {p, p + len};
    }

private:
    Firebird::IXpbBuilder* builder_ = nullptr;
};

constexpr int kConnectTimeoutSeconds = 10;
constexpr int kQueryTimeoutSeconds = 10;

// An attached service manager, detached when it goes.
class ServiceManager {
public:
    explicit ServiceManager(const TServiceTarget& target) {
        Builder spb(Firebird::IXpbBuilder::SPB_ATTACH);
        spb.String(isc_spb_user_name, target.User);
        spb.String(isc_spb_password, target.Password);
        std::string name = "service_mgr";
        if (target.Host.empty()) {
            // Only the engine in this process, never a quiet attempt over TCP.
            spb.String(isc_spb_config, "Providers=Engine12");
        } else {
            spb.Int(isc_spb_connect_timeout, kConnectTimeoutSeconds);
            // A host "db1" gives "db1:service_mgr"; without a host the plain name is used.
            name = target.Host + ":service_mgr";
        }
        const std::vector<unsigned char> bytes = spb.Bytes();
        Status st;
        Firebird::IProvider* provider = Master()->getDispatcher();
        service_ = provider->attachServiceManager(&st, name.c_str(), static_cast<unsigned>(bytes.size()), bytes.data());
        // Released before the check, so that a failed attach, which throws, does not leak the
        // provider reference.
        provider->release();
        st.Check();
    }
    ~ServiceManager() {
        if (service_ == nullptr) return;
        Status st;
        service_->detach(&st);
        // A successful detach also releases the interface, so release() is called only after a
        // failed one. The error is not thrown, since this is a destructor.
        if ((st.operator&()->getState() & Firebird::IStatus::STATE_ERRORS) != 0) service_->release();
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void Start(const std::vector<unsigned char>& spb) {
        Status st;
        service_->start(&st, static_cast<unsigned>(spb.size()), spb.data());
        st.Check();
    }
    // One answer to the receive items, with the query timeout.
    std::vector<unsigned char> Query(const std::vector<unsigned char>& receive) {
        // One item with a two-byte length and a four-byte value, both low byte first: 4, 0 is the
        // length 4 and 10, 0, 0, 0 the value 10.
        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, kQueryTimeoutSeconds, 0, 0, 0};
        // The service takes a buffer length below 64 KiB.
        std::vector<unsigned char> result(16 * 1024);
        Status st;
        service_->query(&st, sizeof send, send, static_cast<unsigned>(receive.size()), receive.data(),
                        static_cast<unsigned>(result.size()), result.data());
        st.Check();
        return result;
    }

private:
    Firebird::IService* service_ = nullptr;
};

// Reads a two-byte length, low byte first: 0x34, 0x12 gives 0x1234. Gives 0 when fewer than two
// bytes remain, so it never reads past the end.
unsigned Read16(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<unsigned>(b[at]) | (static_cast<unsigned>(b[at + 1]) << 8);
}

}  // namespace

// Starts the validation and collects its output one line per query until the service reports the
// end. Throws fb::EIBError when a service call fails; an empty result means that no line was
// reported.
std::vector<std::string> ValidateDatabaseFile(const TServiceTarget& target, std::string_view file) {
    // The engine here cannot name such a file: it would fail as it does on
    // an open, and its failure says nothing of the file's state.
    if (target.Host.empty()) {
        if (std::string problem = fb::EngineFileNameProblem(file); !problem.empty())
            throw fb::EIBError(fb::TIBClientError::FileNameNotNameable, problem);
    }
    ServiceManager svc(target);
    Builder start(Firebird::IXpbBuilder::SPB_START);
    start.Tag(isc_action_svc_repair);
    start.String(isc_spb_dbname, std::string(file));
    start.Int(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
    svc.Start(start.Bytes());

    std::vector<std::string> lines;
    const std::vector<unsigned char> receive = {isc_info_svc_line};
    for (;;) {
        const std::vector<unsigned char> r = svc.Query(receive);
        bool finished = false;
        bool notReady = false;
        std::size_t p = 0;
        while (p < r.size() && r[p] != isc_info_end) {
            const unsigned char item = r[p++];
            if (item == isc_info_svc_line) {
                const unsigned len = Read16(r, p);
                p += 2;
                // A zero-length line marks the end of the output, but only if the same answer
                // carries no timeout or not-ready item; with one, the service is still working and
                // the loop asks again.
                if (len == 0) {
                    finished = true;
                } else {
                    // Limits the text to the bytes received, should the stated length run past the
                    // buffer.
                    const auto end = std::min(r.size(), p + len);
                    lines.push_back(
                        platform::DecodeCp932(std::string_view(reinterpret_cast<const char*>(r.data()) + p, end - p))
                            .text);
                    p = end;
                }
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                notReady = true;
            } else if (item == isc_info_truncated && p == 1) {
                // Not even one line fitted: asking again would loop forever.
                throw std::runtime_error("service output does not fit the answer buffer");
            } else {
                break;  // an item this loop did not ask for
            }
        }
        if (finished && !notReady) break;
    }
    return lines;
}

// Sound means that validation printed nothing but blanks; a single other character in any line
// makes it false. An empty list counts as sound.
bool IsValidationOutputSound(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find_first_not_of(" \t\r\n") == std::string::npos; });
}

std::vector<std::string> AttachedDatabaseFiles(const TServiceTarget& target) {
    ServiceManager svc(target);
    const std::vector<unsigned char> r = svc.Query({isc_info_svc_svr_db_info});
    std::vector<std::string> files;
    std::size_t p = 0;
    // A reply that does not open with the requested item gives an empty list, not an error.
    if (p >= r.size() || r[p] != isc_info_svc_svr_db_info) return files;
    ++p;
    while (p < r.size()) {
        const unsigned char item = r[p++];
        // The attachment and database counts are four-byte values that are stepped over; only the
        // names are collected.
        if (item == isc_spb_num_att || item == isc_spb_num_db) {
            p += 4;
        } else if (item == isc_spb_dbname) {
            // A name is a two-byte length followed by its text: 5, 0 moves p by 2 and then by 5,
            // onto the next item.
            const unsigned len = Read16(r, p);
            p += 2;
            const auto end = std::min(r.size(), p + len);
            files.push_back(
                platform::DecodeCp932(std::string_view(reinterpret_cast<const char*>(r.data()) + p, end - p)).text);
            p = end;
        } else {
            break;  // isc_info_flag_end or isc_info_end
        }
    }
    return files;
}

}  // namespace rendo::db
