#include "platform/linux/web_server.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <set>
#include <thread>

#include "platform/browser_keys.h"
#include "platform/cp866.h"
#include "platform/linux/web_page.h"
#include "platform/web_screen.h"

namespace velzor {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A connection that has not sent its whole request by then is closed.
constexpr auto kRequestTimeout = std::chrono::seconds(10);
// A viewer that sends nothing and answers no ping for this long is dropped.
constexpr auto kViewerIdleTimeout = std::chrono::seconds(30);
constexpr std::size_t kLongestBody = 64 * 1024;
constexpr std::size_t kLongestHeader = 8 * 1024;
// Connections at once, viewers included; the next ones are closed as they come.
constexpr int kMostConnections = 256;
// The host's buffer for what a viewer has not yet taken (Linux doubles it): about two screens, so
// a slow viewer waits in the server, which then sends it the latest screen, and not in the
// kernel behind megabytes of old ones.
constexpr int kViewerSendBufferBytes = 16 * 1024;
// After the host refused a connection (no descriptor left), accepting resumes this much later.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Whether the two texts are equal, in a time that does not tell where they differ.
bool sameSecret(std::string_view a, std::string_view b) {
  if (b.empty()) return false;
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i % b.size()]);
  return difference == 0;
}

// A Host header names the console itself: an address, or localhost, with a port or without. A
// name of another kind is what a page of another site gets by rebinding its name to this host.
bool isOwnHost(std::string_view host) {
  std::string_view name = host;
  if (name.starts_with("[")) {
    const std::size_t close = name.find(']');
    if (close == std::string_view::npos) return false;
    boost::system::error_code failure;
    asio::ip::make_address_v6(std::string(name.substr(1, close - 1)), failure);
    return !failure;
  }
  name = name.substr(0, name.find(':'));
  if (name == "localhost") return true;
  boost::system::error_code failure;
  asio::ip::make_address_v4(std::string(name), failure);
  return !failure;
}

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

std::string pathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

}  // namespace

struct WebServer::Impl {
  Impl(const WebSettings& s, WebChannel& c)
      : settings(s), channel(c), keysQueued(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), acceptor(context) {}
  ~Impl() {
    if (keysQueued >= 0) ::close(keysQueued);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  WebSettings settings;
  WebChannel& channel;
  int keysQueued;  // an eventfd
  std::atomic<int> viewerCount{0};
  std::atomic<bool> wakePending{false};
  int connections = 0;  // the network thread's alone, as everything up to the context
  std::set<class Viewer*> viewers;
  std::shared_ptr<const ScreenState> latest;
  uint64_t latestVersion = 0;
  uint64_t wrongTokens = 0;
  // The context outlives none of the records above: the connections it ends on its way out use them.
  asio::io_context context{1};
  tcp::acceptor acceptor;
  asio::steady_timer acceptPause{context};
  std::thread thread;

  void accept();
  void onAccept(const boost::system::error_code& failure, tcp::socket socket);
  void screenChanged();
  // The screen as published last, one copy for every viewer.
  std::shared_ptr<const ScreenState> screen();
  // Queues the words (all or none) and wakes a frontend that waits for its own keys.
  bool queueKeys(const std::vector<uint16_t>& words) {
    if (!channel.keys.push(words)) return false;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(keysQueued, &one, sizeof one);
    return true;
  }
  bool tokenGood(std::string_view token) const { return sameSecret(token, settings.token); }
  void note(const std::string& line) { channel.notes.add(line); }
};

namespace {

std::string peerOf(const tcp::socket& socket) {
  boost::system::error_code failure;
  const tcp::endpoint peer = socket.remote_endpoint(failure);
  if (failure) return "?";
  return peer.address().to_string() + ":" + std::to_string(peer.port());
}

// Counts a connection while it lives.
struct ConnectionCount {
  explicit ConnectionCount(int& count) : count_(count) { ++count_; }
  ~ConnectionCount() { --count_; }
  ConnectionCount(const ConnectionCount&) = delete;
  ConnectionCount& operator=(const ConnectionCount&) = delete;
  int& count_;
};

}  // namespace

// One browser at /ws: the whole screen first, then the cells that changed since what it was
// last sent, one message at a time, when its socket has taken the previous one. A viewer that
// reads slowly is sent the latest screen when it can take more, never the ones in between.
class Viewer : public std::enable_shared_from_this<Viewer> {
 public:
  Viewer(WebServer::Impl& server, beast::tcp_stream stream, std::string peer)
      : server_(server), count_(server.connections), socket_(std::move(stream)), peer_(std::move(peer)) {
    ++server_.viewerCount;
  }
  ~Viewer() {
    server_.viewers.erase(this);
    --server_.viewerCount;
  }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  void start(Request request) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(socket_).socket().set_option(asio::socket_base::send_buffer_size(kViewerSendBufferBytes), ignored);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = kRequestTimeout;
    timeout.idle_timeout = kViewerIdleTimeout;
    timeout.keep_alive_pings = true;
    socket_.set_option(timeout);
    socket_.read_message_max(kLongestViewerMessage);
    socket_.text(true);
    socket_.async_accept(request, [self = shared_from_this()](const boost::system::error_code& failure) {
      if (!failure) self->accepted();
    });
  }

  // Sends what the viewer lacks, when its socket has taken the last message.
  void pump() {
    if (writing_ || !authorized_ || closing_) return;
    out_.clear();
    if (!helloSent_) {
      out_ = server_.settings.keys ? "{\"m\":\"keys\"}" : "{\"m\":\"read-only\"}";
      helloSent_ = true;
    } else if (layoutChanged_) {
      out_ = std::string("{\"l\":\"") + (cyrillic_ ? "РУС" : "ЛАТ") + "\"}";
      layoutChanged_ = false;
    } else if (server_.channel.screen.version() != sentVersion_) {
      sentVersion_ = server_.channel.screen.version();
      const std::shared_ptr<const ScreenState> now = server_.screen();
      out_ = screenUpdateMessage(haveSent_ ? &sent_ : nullptr, *now);
      sent_ = *now;
      haveSent_ = true;
    }
    if (out_.empty()) return;
    writing_ = true;
    socket_.async_write(asio::buffer(out_), [self = shared_from_this()](const boost::system::error_code& failure, std::size_t) {
      self->writing_ = false;
      if (!failure) self->pump();
    });
  }

 private:
  void accepted() {
    server_.viewers.insert(this);
    authorized_ = !server_.settings.keys;
    server_.note("viewer " + peer_ + " connected");
    pump();
    read();
  }

  void read() {
    socket_.async_read(in_, [self = shared_from_this()](const boost::system::error_code& failure, std::size_t) {
      if (failure) return self->ended();
      self->received(beast::buffers_to_string(self->in_.data()));
      self->in_.consume(self->in_.size());
      if (!self->closing_) self->read();
    });
  }

  void ended() { server_.note("viewer " + peer_ + " gone"); }

  // Without --web-keys every message is ignored; with it the first must be the token.
  void received(const std::string& text) {
    if (!server_.settings.keys) return;
    const ViewerMessage message = decodeViewerMessage(text);
    if (!authorized_) return authorize(message);
    if (message.kind != ViewerMessage::Kind::Key) return;
    const KeyTranslation t = translateBrowserKey(message.key, cyrillic_);
    if (t.kind == KeyTranslation::Kind::Word) server_.queueKeys({t.word});
    if (t.kind == KeyTranslation::Kind::ToggleLayout) {
      cyrillic_ = !cyrillic_;
      layoutChanged_ = true;
      pump();
    }
  }

  void authorize(const ViewerMessage& message) {
    if (message.kind == ViewerMessage::Kind::Token && server_.tokenGood(message.token)) {
      authorized_ = true;
      layoutChanged_ = true;
      return pump();
    }
    ++server_.wrongTokens;
    server_.note("viewer " + peer_ + " refused: wrong token (" + std::to_string(server_.wrongTokens) + " so far)");
    closing_ = true;
    socket_.async_close(websocket::close_code::policy_error, [self = shared_from_this()](const boost::system::error_code&) {});
  }

  WebServer::Impl& server_;
  ConnectionCount count_;
  websocket::stream<beast::tcp_stream> socket_;
  std::string peer_;
  beast::flat_buffer in_;
  std::string out_;
  ScreenState sent_;
  bool haveSent_ = false;
  uint64_t sentVersion_ = 0;
  bool writing_ = false;
  bool authorized_ = false;
  bool helloSent_ = false;
  bool layoutChanged_ = false;
  bool cyrillic_ = false;
  bool closing_ = false;
};

namespace {

Response answer(const Request& request, http::status status, std::string body,
                std::string_view type = "text/plain; charset=utf-8") {
  Response response(status, request.version());
  response.set(http::field::server, "velzor");
  response.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  response.set(http::field::cache_control, "no-store");
  response.set(http::field::x_frame_options, "DENY");
  response.set("X-Content-Type-Options", "nosniff");
  response.body() = std::move(body);
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

// A refusal: its status and a one-line reason.
Response refusal(const Request& request, http::status status, std::string_view reason) {
  return answer(request, status, std::string(reason) + "\n");
}

}  // namespace

// One HTTP connection: one request, read within kRequestTimeout, and its answer; an upgrade to
// /ws becomes a Viewer.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(WebServer::Impl& server, tcp::socket socket)
      : server_(server), count_(server.connections), stream_(std::move(socket)) {}

  void start() {
    parser_.body_limit(kLongestBody);
    parser_.header_limit(kLongestHeader);
    stream_.expires_after(kRequestTimeout);
    http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](const boost::system::error_code& failure, std::size_t) {
      self->onRead(failure);
    });
  }

 private:
  void onRead(const boost::system::error_code& failure) {
    if (failure == http::error::body_limit) return reply(refusal({}, http::status::payload_too_large, "the body is over 64 KB"));
    if (failure == beast::error::timeout || failure == http::error::end_of_stream || failure == asio::error::eof) return;
    if (failure) return reply(refusal({}, http::status::bad_request, "malformed request"));
    Request request = parser_.release();
    if (!isOwnHost(view(request[http::field::host]))) {
      return reply(refusal(request, http::status::forbidden, "the Host names no address of this console"));
    }
    if (pathOf(view(request.target())) == "/ws") return upgrade(std::move(request));
    reply(route(request));
  }

  Response route(const Request& request) {
    const std::string path = pathOf(view(request.target()));
    if (path == "/" || path == "/index.html") return only(request, http::verb::get, [&] { return page(request); });
    if (path == "/screen.txt") return only(request, http::verb::get, [&] { return screen(request, false); });
    if (path == "/screen.json") return only(request, http::verb::get, [&] { return screen(request, true); });
    if (path == "/keys") return only(request, http::verb::post, [&] { return keys(request); });
    return refusal(request, http::status::not_found, "no such page: / /screen.txt /screen.json /keys /ws");
  }

  template <typename Handle>
  Response only(const Request& request, http::verb method, Handle handle) {
    if (request.method() == method) return handle();
    Response response = refusal(request, http::status::method_not_allowed,
                                std::string("this page takes ") + std::string(http::to_string(method)) + " only");
    response.set(http::field::allow, http::to_string(method));
    return response;
  }

  Response page(const Request& request) {
    Response response = answer(request, http::status::ok, std::string(kWebPage), "text/html; charset=utf-8");
    response.set("Content-Security-Policy",
                 "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
                 "frame-ancestors 'none'");
    return response;
  }

  // With --web-keys a request without the token gets nothing.
  bool bearerGood(const Request& request) const {
    const std::string_view authorization = view(request[http::field::authorization]);
    constexpr std::string_view kBearer = "Bearer ";
    return authorization.starts_with(kBearer) && server_.tokenGood(authorization.substr(kBearer.size()));
  }

  Response screen(const Request& request, bool json) {
    if (server_.settings.keys && !bearerGood(request)) return unauthorized(request);
    const std::shared_ptr<const ScreenState> now = server_.screen();
    return json ? answer(request, http::status::ok, screenJson(*now), "application/json")
                : answer(request, http::status::ok, screenText(*now));
  }

  Response unauthorized(const Request& request) {
    Response response = refusal(request, http::status::unauthorized, "the token is needed: Authorization: Bearer TOKEN");
    response.set(http::field::www_authenticate, "Bearer");
    return response;
  }

  Response keys(const Request& request) {
    if (!server_.settings.keys) return refusal(request, http::status::forbidden, "the console takes no keys from here (no --web-keys)");
    if (!bearerGood(request)) return unauthorized(request);
    const KeysText text = decodeKeysText(request.body());
    if (!text.error.empty()) return refusal(request, http::status::bad_request, printableText(text.error));
    if (!server_.queueKeys(text.words)) {
      return refusal(request, http::status::service_unavailable, "too many keys wait for the console; try again");
    }
    return answer(request, http::status::ok, "queued " + std::to_string(text.words.size()) + " keys\n");
  }

  // A page of another site must not watch or drive the console: its Origin is refused.
  void upgrade(Request request) {
    if (!websocket::is_upgrade(request)) return reply(refusal(request, http::status::upgrade_required, "/ws is a WebSocket"));
    const std::string_view origin = view(request[http::field::origin]);
    const std::string own = "http://" + std::string(view(request[http::field::host]));
    if (request.count(http::field::origin) > 0 && origin != own) {
      return reply(refusal(request, http::status::forbidden, "another site's page may not open the console"));
    }
    if (server_.viewerCount >= server_.settings.viewers) {
      return reply(refusal(request, http::status::service_unavailable,
                           "the console has " + std::to_string(server_.settings.viewers) + " viewers already, the most it takes"));
    }
    stream_.expires_never();
    const std::string peer = peerOf(stream_.socket());
    std::make_shared<Viewer>(server_, std::move(stream_), peer)->start(std::move(request));
  }

  void reply(Response response) {
    response_ = std::move(response);
    stream_.expires_after(kRequestTimeout);
    http::async_write(stream_, response_, [self = shared_from_this()](const boost::system::error_code&, std::size_t) {
      boost::system::error_code ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  WebServer::Impl& server_;
  ConnectionCount count_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request_parser<http::string_body> parser_;
  Response response_;
};

void WebServer::Impl::accept() {
  acceptor.async_accept([this](const boost::system::error_code& failure, tcp::socket socket) {
    onAccept(failure, std::move(socket));
  });
}

void WebServer::Impl::onAccept(const boost::system::error_code& failure, tcp::socket socket) {
  if (failure == asio::error::operation_aborted) return;
  if (failure) {  // no descriptor left: the host refused it; try again a little later
    acceptPause.expires_after(kAcceptPause);
    acceptPause.async_wait([this](const boost::system::error_code& stopped) {
      if (!stopped) accept();
    });
    return;
  }
  if (connections < kMostConnections) std::make_shared<HttpSession>(*this, std::move(socket))->start();
  accept();
}

std::shared_ptr<const ScreenState> WebServer::Impl::screen() {
  if (!latest || channel.screen.version() != latestVersion) latest = std::make_shared<const ScreenState>(channel.screen.latest(latestVersion));
  return latest;
}

void WebServer::Impl::screenChanged() {
  wakePending = false;
  for (Viewer* viewer : viewers) viewer->pump();
}

WebServer::WebServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebServer> WebServer::start(const WebSettings& settings, WebChannel& channel, std::string& error) {
  auto impl = std::make_unique<Impl>(settings, channel);
  boost::system::error_code failure;
  const auto address = asio::ip::make_address(settings.address, failure);
  const std::string named = (settings.address.find(':') != std::string::npos ? "[" + settings.address + "]" : settings.address) +
                            ":" + std::to_string(settings.port);
  if (failure) {
    error = "cannot listen on " + named + " (no such address)";
    return nullptr;
  }
  const tcp::endpoint endpoint(address, settings.port);
  impl->acceptor.open(endpoint.protocol(), failure);
  if (!failure) impl->acceptor.set_option(asio::socket_base::reuse_address(true), failure);
  if (!failure) impl->acceptor.bind(endpoint, failure);
  if (!failure) impl->acceptor.listen(asio::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "cannot listen on " + named + " (" + failure.message() + ")";
    return nullptr;
  }
  Impl* server = impl.get();
  channel.screen.onChange([server] {
    if (server->viewerCount.load() == 0 || server->wakePending.exchange(true)) return;
    asio::post(server->context, [server] { server->screenChanged(); });
  });
  server->accept();
  // The signals stay with the main thread, whose handlers the terminal frontend installs.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  server->thread = std::thread([server] { server->context.run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return std::unique_ptr<WebServer>(new WebServer(std::move(impl)));
}

WebServer::~WebServer() {
  impl_->channel.screen.onChange(nullptr);
  impl_->context.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int WebServer::keysQueuedDescriptor() const { return impl_->keysQueued; }

std::string WebServer::boundAddress() const {
  boost::system::error_code failure;
  const tcp::endpoint bound = impl_->acceptor.local_endpoint(failure);
  const std::string address = bound.address().to_string();
  return (bound.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(bound.port());
}

}  // namespace velzor
