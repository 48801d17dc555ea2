#pragma once
// A small HTTP/1.0 server on 127.0.0.1 with an ephemeral port, run on its own
// thread, for tests that point real panes at pages of their own.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::test {

class HttpServer {
public:
    struct Response {
        int status = 200;
        std::string content_type = "text/html; charset=utf-8";
        std::string body;
        std::string headers;           // more header lines, each ending in "\r\n"
        std::size_t claimed_size = 0;  // a Content-Length larger than the body: the body breaks off
    };
    // Answers every request; by default a small page naming its own path,
    // with links to /a, /b and /c.
    using Handler = std::function<Response(const std::string& path_and_query)>;

    explicit HttpServer(Handler handler = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    std::string host() const;                        // "127.0.0.1:PORT"
    std::string url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path

    std::vector<std::string> requests() const;  // paths with queries, in arrival order
    bool was_requested(const std::string& path_and_query) const;
    void clear_requests();

    static Response default_page(const std::string& path_and_query);

private:
    void serve();
    void answer(int fd);

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace orvanta::test
