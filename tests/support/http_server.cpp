/*
 * A small loopback HTTP server that answers one connection at a time on its own thread, leaving
 * the test's thread free to run its main loop. The constructor has the socket listening before the
 * thread starts, so url() can be used at once. The requested paths are shared between the two
 * threads and touched only under the mutex.
 */
#include "support/http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace orvanta::test {

HttpServer::HttpServer(Handler handler) : handler_(handler ? std::move(handler) : Handler(&default_page)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide;
    // getsockname() then tells which one it was.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
    // The loop sees the flag when its 50 ms poll ends or the answer in hand is done. The socket is
    // closed only after the join, as the thread polls it until then.
    stopping_ = true;
    thread_.join();
    ::close(listen_fd_);
}

std::string HttpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }
std::string HttpServer::url(const std::string& path) const { return "http://" + host() + path; }

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool HttpServer::was_requested(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return std::find(requests_.begin(), requests_.end(), path) != requests_.end();
}

void HttpServer::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

HttpServer::Response HttpServer::default_page(const std::string& path) {
    Response r;
    if (path == "/favicon.ico") {
        r.status = 404;
        r.body = "no icon";
        return r;
    }
    r.body = "<!doctype html><html><head><title>page " + path + "</title></head><body><h1>page " + path +
             "</h1><p><a id='a' href='/a'>to a</a> <a id='b' href='/b'>to b</a> <a id='c' href='/c'>to c</a></p>"
             "</body></html>";
    return r;
}

void HttpServer::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void HttpServer::answer(int fd) {
    std::string head;
    char buf[4096];
    // Reads to the blank line that ends the headers; a client that never sends it is cut off at 64
    // KiB.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /realms HTTP/1.0" has its spaces at 3 and 11, which gives the seven characters
    // "/realms". A query string stays part of the path.
    const auto sp1 = head.find(' ');
    const auto sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    {
        // Noted before any answer goes out, and unlocked before the handler runs, so a slow
        // handler does not block requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
    }
    const Response r = handler_(path);
    // A claimed_size above the body's size promises bytes that never come: 100 claimed for a body
    // of 10 looks like a broken transfer. Extra headers must each bring their own line end.
    std::string out = "HTTP/1.0 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.content_type +
                      "\r\nContent-Length: " + std::to_string(std::max(r.claimed_size, r.body.size())) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n" + r.headers + "\r\n" + r.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL makes a client that hung up an error here instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace orvanta::test
