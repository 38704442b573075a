#pragma once
// A network of the benches' own: a proxy on 127.0.0.1 in front of a server's
// port that holds each forwarded chunk for half a set round-trip time in
// each direction, as a LAN or a VPN between the client and the server
// would, and counts the request/response turns it forwards.
//
// Each connection has two directions, each with a reader thread (which
// stamps every chunk it reads with the moment it may go on) and a writer
// thread (which sleeps with clock_nanosleep until that moment and sends
// it). Sleeping on the clock itself keeps the delay to the microsecond;
// poll and epoll timeouts round up to whole milliseconds.
//
// A turn is an answer after a question: a chunk from the server that
// follows a chunk from the client on the same connection. A client that
// waits for each answer makes one turn per round trip.
//
// CheckDelay makes sure the delay is what was set, with a ping-pong through
// a second proxy of the same delay in front of an echo server of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace rendo::bench {

namespace detail {

inline int ListenLoopback(int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::system_error(errno, std::generic_category(), "socket");
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 64) != 0) {
        const int e = errno;
        ::close(s);
        throw std::system_error(e, std::generic_category(), "bind/listen on 127.0.0.1");
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return s;
}

inline int ConnectLoopback(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

inline bool SendAll(int s, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(s, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

inline timespec Later(std::chrono::nanoseconds delay) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    const long long ns = static_cast<long long>(t.tv_nsec) + delay.count();
    t.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    t.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return t;
}

inline void SleepUntil(const timespec& t) {
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

}  // namespace detail

class TDelayProxy {
public:
    // Listens on 127.0.0.1 (Port()) and forwards each connection to
    // 127.0.0.1:targetPort, `roundTrip` / 2 later in each direction.
    TDelayProxy(int targetPort, std::chrono::nanoseconds roundTrip)
        : target_(targetPort), oneWay_(roundTrip / 2), listener_(detail::ListenLoopback(port_)) {
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~TDelayProxy() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        std::lock_guard<std::mutex> lock(connectionsMutex_);
        for (auto& c : connections_) c->Stop();
        connections_.clear();
    }
    TDelayProxy(const TDelayProxy&) = delete;
    TDelayProxy& operator=(const TDelayProxy&) = delete;

    int Port() const { return port_; }
    // Request/response turns forwarded since the start or the last reset.
    std::uint64_t Turns() const { return turns_.load(); }
    void ResetTurns() { turns_ = 0; }

private:
    struct TChunk {
        timespec Due;
        std::string Bytes;  // empty: the end of the stream
    };

    // One direction: from `from` to `to`.
    struct TDirection {
        int From = -1, To = -1;
        bool FromClient = false;
        std::mutex Mutex;
        std::condition_variable Ready;
        std::deque<TChunk> Queue;
        std::thread Reader, Writer;
    };

    struct TConnection {
        TDelayProxy* Proxy = nullptr;
        int Client = -1, Server = -1;
        std::atomic<bool> LastFromClient{false};
        std::atomic<int> Ended{0};  // threads that have ended
        TDirection Up, Down;

        void Start() {
            Up.From = Client;
            Up.To = Server;
            Up.FromClient = true;
            Down.From = Server;
            Down.To = Client;
            for (TDirection* d : {&Up, &Down}) {
                d->Reader = std::thread([this, d] { Read(*d); });
                d->Writer = std::thread([this, d] { Write(*d); });
            }
        }
        void Read(TDirection& d) {
            std::vector<char> buffer(64 * 1024);
            for (;;) {
                const ssize_t n = ::recv(d.From, buffer.data(), buffer.size(), 0);
                if (n < 0 && errno == EINTR) continue;
                TChunk chunk{detail::Later(Proxy->oneWay_), {}};
                if (n > 0) {
                    chunk.Bytes.assign(buffer.data(), static_cast<std::size_t>(n));
                    if (d.FromClient)
                        LastFromClient = true;
                    else if (LastFromClient.exchange(false))
                        ++Proxy->turns_;
                }
                {
                    std::lock_guard<std::mutex> lock(d.Mutex);
                    d.Queue.push_back(std::move(chunk));
                }
                d.Ready.notify_one();
                if (n <= 0) break;
            }
            ++Ended;
        }
        void Write(TDirection& d) {
            bool open = true;
            for (;;) {
                TChunk chunk;
                {
                    std::unique_lock<std::mutex> lock(d.Mutex);
                    d.Ready.wait(lock, [&] { return !d.Queue.empty(); });
                    chunk = std::move(d.Queue.front());
                    d.Queue.pop_front();
                }
                if (chunk.Bytes.empty()) break;
                detail::SleepUntil(chunk.Due);
                if (open && !detail::SendAll(d.To, chunk.Bytes.data(), chunk.Bytes.size())) {
                    open = false;
                    ::shutdown(d.From, SHUT_RD);  // the reader ends too
                }
            }
            ::shutdown(d.To, SHUT_WR);
            ++Ended;
        }
        void Stop() {
            ::shutdown(Client, SHUT_RDWR);
            ::shutdown(Server, SHUT_RDWR);
            for (TDirection* d : {&Up, &Down}) {
                if (d->Reader.joinable()) d->Reader.join();
                if (d->Writer.joinable()) d->Writer.join();
            }
            ::close(Client);
            ::close(Server);
        }
    };

    void Accept() {
        while (!stopping_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // shut down
            }
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            const int server = detail::ConnectLoopback(target_);
            if (server < 0) {
                ::close(client);
                continue;
            }
            std::lock_guard<std::mutex> lock(connectionsMutex_);
            // Connections whose four threads have ended are put away.
            for (auto i = connections_.begin(); i != connections_.end();) {
                if ((*i)->Ended == 4) {
                    (*i)->Stop();
                    i = connections_.erase(i);
                } else {
                    ++i;
                }
            }
            auto c = std::make_unique<TConnection>();
            c->Proxy = this;
            c->Client = client;
            c->Server = server;
            c->Start();
            connections_.push_back(std::move(c));
        }
    }

    int target_;
    std::chrono::nanoseconds oneWay_;
    int port_ = 0;
    int listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> turns_{0};
    std::thread acceptor_;
    std::mutex connectionsMutex_;
    std::list<std::unique_ptr<TConnection>> connections_;
};

// The round-trip time a client sees through a proxy set to `roundTrip`:
// the median of `pings` one-byte ping-pongs through a proxy of that delay
// in front of an echo server on 127.0.0.1. Throws std::runtime_error when
// the median is below the set time, more than 0.5 ms and a tenth of the
// set time above it (thread wake-ups on a busy machine), or when the proxy
// did not count one turn per ping.
inline std::chrono::nanoseconds CheckDelay(std::chrono::nanoseconds roundTrip, int pings = 21) {
    const std::chrono::nanoseconds slack = std::chrono::microseconds(500) + roundTrip / 10;
    int echoPort = 0;
    const int echo = detail::ListenLoopback(echoPort);
    std::thread echoThread([echo] {
        const int s = ::accept4(echo, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) return;
        const int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char c;
        while (::recv(s, &c, 1, 0) == 1)
            if (!detail::SendAll(s, &c, 1)) break;
        ::close(s);
    });
    std::vector<std::chrono::nanoseconds> times;
    std::uint64_t turns = 0;
    {
        TDelayProxy proxy(echoPort, roundTrip);
        const int s = detail::ConnectLoopback(proxy.Port());
        if (s >= 0) {
            for (int i = 0; i < pings; ++i) {
                char c = 'p';
                const auto start = std::chrono::steady_clock::now();
                if (!detail::SendAll(s, &c, 1) || ::recv(s, &c, 1, MSG_WAITALL) != 1) break;
                times.push_back(std::chrono::steady_clock::now() - start);
            }
            ::close(s);
        }
        turns = proxy.Turns();
    }
    ::shutdown(echo, SHUT_RDWR);
    echoThread.join();
    ::close(echo);
    if (static_cast<int>(times.size()) != pings) throw std::runtime_error("the delay check's ping-pong failed");
    std::sort(times.begin(), times.end());
    const std::chrono::nanoseconds median = times[times.size() / 2];
    const auto us = [](std::chrono::nanoseconds t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(t).count()) + " µs";
    };
    if (median < roundTrip || median > roundTrip + slack)
        throw std::runtime_error("the proxy set to " + us(roundTrip) + " gave a round trip of " + us(median));
    if (turns != static_cast<std::uint64_t>(pings))
        throw std::runtime_error("the proxy counted " + std::to_string(turns) + " turns for " +
                                 std::to_string(pings) + " ping-pongs");
    return median;
}

// The port of a server named "host/port" (RENDO_FB_SERVER's form); 3050
// when it names none.
inline int ServerPort(const std::string& host) {
    const auto slash = host.find('/');
    return slash == std::string::npos ? 3050 : std::stoi(host.substr(slash + 1));
}

}  // namespace rendo::bench
