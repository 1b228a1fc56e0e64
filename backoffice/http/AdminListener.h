#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <string>
#include <thread>

#include "backoffice/http/AccessLog.h"

namespace dd::backoffice {

// The operators' own listener, apart from the terminals' one (loopback by default): answers
// GET /metrics with the page it is given, on one thread of its own, one short connection at a
// time; anything else is 404. What the page holds is the metrics'.
class AdminListener {
  public:
    using Page = std::function<std::string()>;

    AdminListener(std::string bindAddress, unsigned short port, Page metrics, AccessLog& log);
    ~AdminListener();
    AdminListener(const AdminListener&) = delete;
    AdminListener& operator=(const AdminListener&) = delete;

    // Throws std::runtime_error saying where and why when it cannot listen.
    void start();
    unsigned short port() const { return port_; }
    void stop();

  private:
    void accept();

    std::string bindAddress_;
    unsigned short port_;
    Page metrics_;
    AccessLog& log_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer pause_;
    std::thread thread_;
};

}  // namespace dd::backoffice
