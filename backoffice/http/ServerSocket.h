#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace dd::backoffice {

// A connection's socket, bound to its I/O thread's context: one thread serves it, so it needs
// no strand and no type-erased executor.
using ServerSocket =
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

}  // namespace dd::backoffice
