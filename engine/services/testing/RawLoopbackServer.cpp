/*
 * Plays a badly behaved HTTP peer at socket level. The constructor binds a loopback port and,
 * except for NoAccept, starts a thread running Loop, which hands each accepted client to its own
 * thread in Serve. All of them share the Impl, and the `stopping` flag ends every wait. Shutdown
 * runs from the outside in: the destructor sets the flag and joins the accept thread, which first
 * joins its client threads, and only then are the remaining sockets closed.
 */
#include "engine/services/testing/RawLoopbackServer.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::services::testing {

struct RawLoopbackServer::Impl {
    Behaviour behaviour;
    std::string answer;
    std::chrono::milliseconds interval;
    int listener = -1;
    int port = 0;
    std::vector<int> fillers;  // NoAccept: connections that fill the queue
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::thread thread;

    // Waits up to `ms` for `fd` to become readable; false when stopping or out of time.
    bool Wait(int fd, int ms) {
        // Polling in 20 ms slices bounds how long a stop goes unnoticed. The limit rounds up to
        // whole slices: 50 ms gives three polls, up to 60 ms. A hang-up also counts as readable,
        // so the following read reports it.
        pollfd p{fd, POLLIN, 0};
        for (int waited = 0; waited < ms; waited += 20) {
            if (stopping) return false;
            if (::poll(&p, 1, 20) == 1) return true;
        }
        return false;
    }

    void Pause(std::chrono::milliseconds length) {
        const auto until = std::chrono::steady_clock::now() + length;
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void Serve(int client) {
        char buffer[4096];
        if (behaviour == Behaviour::Drip) {
            for (char c : answer) {
                // MSG_NOSIGNAL turns a write to a departed client into an error return; otherwise
                // SIGPIPE could end the whole test process.
                if (stopping || ::send(client, &c, 1, MSG_NOSIGNAL) != 1) break;
                Pause(interval);
            }
        }
        // Hang (and a drip that is over): read until the client leaves or the server stops.
        while (!stopping) {
            if (!Wait(client, 1000)) continue;
            // Received bytes are discarded; 0 means the client closed its side, a negative result
            // an error.
            if (::recv(client, buffer, sizeof buffer, 0) <= 0) break;
        }
    }

    void Loop() {
        std::vector<std::thread> clients;
        while (!stopping) {
            if (!Wait(listener, 50)) continue;
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++accepted;
            clients.emplace_back([this, client] {
                Serve(client);
                ::close(client);
            });
        }
        // Client threads use this Impl, so they must finish before it is destroyed.
        for (std::thread& t : clients) t.join();
    }
};

RawLoopbackServer::RawLoopbackServer(Behaviour behaviour, std::string answer, std::chrono::milliseconds interval)
    : _impl(std::make_unique<Impl>()) {
    Impl& i = *_impl;
    i.behaviour = behaviour;
    i.answer = std::move(answer);
    i.interval = interval;
    i.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one and getsockname reads it back into `addr`.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (i.listener < 0 || ::bind(i.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(i.listener, 0) != 0 || ::getsockname(i.listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        throw std::runtime_error("raw loopback server: cannot listen on 127.0.0.1");
    i.port = ntohs(addr.sin_port);
    if (behaviour == Behaviour::NoAccept) {
        // Nobody accepts, so a few connections fill the queue and later ones get no answer.
        for (int n = 0; n < 3; ++n) {
            // Non-blocking, because a connect that finds the queue full would otherwise stall the
            // constructor.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            i.fillers.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the handshakes settle
        return;
    }
    i.thread = std::thread([&i] { i.Loop(); });
}

RawLoopbackServer::~RawLoopbackServer() {
    _impl->stopping = true;
    if (_impl->thread.joinable()) _impl->thread.join();
    for (int fd : _impl->fillers) ::close(fd);
    ::close(_impl->listener);
}

std::string RawLoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + std::string(path);
}

int RawLoopbackServer::Accepted() const { return _impl->accepted; }

}  // namespace engine::services::testing
