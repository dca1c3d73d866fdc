#pragma once
// The web console (--web): an HTTP and WebSocket server on one network thread of its own
// (Boost.Beast over Boost.Asio), kept in this file's implementation. It serves the page, the
// live screen to viewers at /ws, /screen.txt, /screen.json and POST /keys, from and to the
// WebChannel the console's main thread publishes into; it never waits for that thread, nor
// that thread for it. docs/web.md describes what it serves and its security model.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/web_channel.h"

namespace velzor {

inline constexpr int kDefaultWebViewers = 16;

struct WebSettings {
  std::string address = "127.0.0.1";
  uint16_t port = 0;     // 0: a free port
  bool keys = false;     // --web-keys: viewers with the token may type
  std::string token;     // with keys: what a viewer or a script must present
  int viewers = kDefaultWebViewers;
};

class WebServer {
 public:
  // Listens and starts the network thread; null with error set ("cannot listen on ADDR:PORT (...)").
  static std::unique_ptr<WebServer> start(const WebSettings& settings, WebChannel& channel, std::string& error);
  // Stops the thread; every connection is closed.
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // The address bound, "ADDR:PORT" ("[ADDR]:PORT" for IPv6).
  std::string boundAddress() const;
  // Readable once keys have been queued, so a frontend waiting for its own keys stops waiting.
  int keysQueuedDescriptor() const;

  struct Impl;

 private:
  explicit WebServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velzor
