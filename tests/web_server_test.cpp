// The web console's server from outside, over real sockets: what each request gets (the bad
// ones a 4xx and a one-line reason), the Origin and Host checks, the 17th viewer, the token in
// the first message of a viewer (fragmented and masked as a browser may send it), a frame
// announcing 2^63 bytes, a client that sends nothing, 1000 connections at once; and, through
// the program, the token file's permissions and a port in use, refused before the terminal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/web_server.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"

namespace velzor {
namespace {

constexpr std::string_view kToken = "token-of-the-table-test";

// A client socket; every read gives up after 20 s, so a server that never answers fails the test
// instead of hanging it.
class Client {
 public:
  explicit Client(uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    timeval patience{20, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void send(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Everything until the server closes the connection (or the patience runs out).
  std::string readAll() const {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
  // Up to the end of the response's head.
  std::string readHead() const {
    std::string text;
    char c = 0;
    while (text.find("\r\n\r\n") == std::string::npos && recv(fd_, &c, 1, 0) == 1) text += c;
    return text;
  }
  // The next bytes, as many as have come (at most count).
  std::string readSome(std::size_t count) const {
    std::string text(count, '\0');
    const ssize_t n = recv(fd_, text.data(), count, 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
  }

  bool connected = false;

 private:
  int fd_;
};

int statusOf(const std::string& response) {
  return response.starts_with("HTTP/1.1 ") ? std::stoi(response.substr(9, 3)) : 0;
}

std::string bodyOf(const std::string& response) {
  const std::size_t head = response.find("\r\n\r\n");
  return head == std::string::npos ? "" : response.substr(head + 4);
}

std::string upgradeRequest(uint16_t port, std::string_view origin) {
  std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  if (!origin.empty()) request += "Origin: " + std::string(origin) + "\r\n";
  return request + "\r\n";
}

// A client's frame: masked, as every client frame must be.
std::string maskedFrame(uint8_t first, std::string_view payload) {
  const std::string mask = "\x12\x34\x56\x78";
  std::string frame(1, static_cast<char>(first));
  frame += static_cast<char>(0x80 | payload.size());
  frame += mask;
  for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return frame;
}

class WebServerTest : public ::testing::Test {
 protected:
  void start(bool keys, int viewers = kDefaultWebViewers) {
    std::string error;
    server_ = WebServer::start({"127.0.0.1", 0, keys, keys ? std::string(kToken) : "", viewers}, channel_, error);
    ASSERT_NE(server_, nullptr) << error;
    const std::string bound = server_->boundAddress();
    port = static_cast<uint16_t>(std::stoi(bound.substr(bound.rfind(':') + 1)));
  }
  std::string exchange(const std::string& request) const {
    Client client(port);
    client.send(request);
    return client.readAll();
  }
  std::string get(const std::string& path, const std::string& headers = "") const {
    return exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers + "\r\n");
  }
  std::string post(const std::string& path, const std::string& body, const std::string& headers = "") const {
    return exchange("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" + body);
  }

  WebChannel channel_;
  std::unique_ptr<WebServer> server_;
  uint16_t port = 0;
};

struct RequestCase {
  std::string name;
  bool keys;  // --web-keys
  std::string method;
  std::string path;
  std::string headers;
  std::string body;
  int status;
  std::string reason;  // the start of the answer's body
};

TEST_F(WebServerTest, EachRequestGetsItsAnswer) {
  const std::string bearer = "Authorization: Bearer " + std::string(kToken) + "\r\n";
  const RequestCase cases[] = {
      {"the page", false, "GET", "/", "", "", 200, "<!doctype html>"},
      {"the screen as text", false, "GET", "/screen.txt", "", "", 200, "\n\n"},
      {"the screen as JSON", false, "GET", "/screen.json", "", "", 200, "{\"columns\":80,\"rows\":25"},
      {"a query string is no token", true, "GET", "/screen.txt?token=" + std::string(kToken), "", "", 401, "the token is needed"},
      {"the screen with the token", true, "GET", "/screen.txt", bearer, "", 200, "\n\n"},
      {"the screen with a wrong token", true, "GET", "/screen.json", "Authorization: Bearer nope\r\n", "", 401, "the token is needed"},
      {"keys read-only", false, "POST", "/keys", bearer, "a", 403, "the console takes no keys from here"},
      {"keys without the token", true, "POST", "/keys", "", "a", 401, "the token is needed"},
      {"keys", true, "POST", "/keys", bearer, "К 5{Enter}", 200, "queued 4 keys"},
      {"a wait among the keys", true, "POST", "/keys", bearer, "{wait 1}", 400, "keys:1: only keys here"},
      {"an unknown token word", true, "POST", "/keys", bearer, "{Nothing}", 400, "keys:1: unknown token {Nothing}"},
      {"invalid UTF-8", true, "POST", "/keys", bearer, "a\xC0\xAF", 400, "keys:1: \"\\xC0\\xAF\" is no UTF-8"},
      {"a body over 64 KB", true, "POST", "/keys", bearer, std::string(64 * 1024 + 1, 'a'), 413, "the body is over 64 KB"},
      {"the wrong method", false, "DELETE", "/screen.txt", "", "", 405, "this page takes GET only"},
      {"GET of the keys", true, "GET", "/keys", bearer, "", 405, "this page takes POST only"},
      {"no such page", false, "GET", "/etc/passwd", "", "", 404, "no such page"},
      {"another host's name", false, "GET", "/screen.txt", "Host: evil.example\r\n", "", 403, "the Host names no address"},
      {"/ws without an upgrade", false, "GET", "/ws", "", "", 426, "/ws is a WebSocket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.keys);
    const bool ownHost = c.headers.find("Host:") == std::string::npos;
    const std::string request = c.method + " " + c.path + " HTTP/1.1\r\n" +
                                (ownHost ? "Host: 127.0.0.1:" + std::to_string(port) + "\r\n" : "") + c.headers +
                                "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
    const std::string response = exchange(request);
    EXPECT_EQ(statusOf(response), c.status) << response.substr(0, 200);
    EXPECT_TRUE(bodyOf(response).starts_with(c.reason)) << bodyOf(response).substr(0, 200);
    server_.reset();
  }
}

TEST_F(WebServerTest, KeysPostedReachTheQueueInOrder) {
  start(true);
  post("/keys", "a{F7}", "Authorization: Bearer " + std::string(kToken) + "\r\n");
  EXPECT_EQ(channel_.keys.take(), 0x1E61);
  EXPECT_EQ(channel_.keys.take(), 0x4100);
  EXPECT_TRUE(channel_.keys.empty());
}

TEST_F(WebServerTest, MalformedRequestsAreRefusedAndTheServerGoesOn) {
  start(false);
  for (const std::string& bad : {std::string("GARBAGE\r\n\r\n"), std::string("GET / HTTP/1.1\r\nHost: a\r\nContent-Length: x\r\n\r\n"),
                                "GET / HTTP/1.1\r\n" + std::string(9000, 'X') + ": y\r\n\r\n", std::string("\x16\x03\x01\x02\x00", 5)}) {
    SCOPED_TRACE(bad.substr(0, 30));
    EXPECT_EQ(statusOf(exchange(bad)), 400);
  }
  EXPECT_EQ(statusOf(get("/screen.txt")), 200);
}

TEST_F(WebServerTest, AnotherSitesPageMayNotOpenTheScreen) {
  start(false);
  const std::string own = "http://127.0.0.1:" + std::to_string(port);
  for (const auto& [origin, status] : {std::pair{std::string("http://evil.example"), 403},
                                       std::pair{"http://127.0.0.1:" + std::to_string(port + 1), 403},
                                       std::pair{"https://127.0.0.1:" + std::to_string(port), 403}, std::pair{own, 101},
                                       std::pair{std::string(), 101}}) {
    SCOPED_TRACE(origin);
    Client client(port);
    client.send(upgradeRequest(port, origin));
    EXPECT_EQ(statusOf(client.readHead()), status);
  }
}

TEST_F(WebServerTest, TheSeventeenthViewerIsRefused) {
  start(false);
  std::vector<std::unique_ptr<Client>> viewers;
  for (int i = 0; i < kDefaultWebViewers; ++i) {
    viewers.push_back(std::make_unique<Client>(port));
    viewers.back()->send(upgradeRequest(port, ""));
    ASSERT_EQ(statusOf(viewers.back()->readHead()), 101) << "viewer " << i + 1;
  }
  Client seventeenth(port);
  seventeenth.send(upgradeRequest(port, ""));
  const std::string refused = seventeenth.readAll();
  EXPECT_EQ(statusOf(refused), 503);
  EXPECT_EQ(bodyOf(refused), "the console has 16 viewers already, the most it takes\n");
  viewers.pop_back();
  // The place is free once the server has seen the viewer go: the next one is let in.
  for (int tries = 0;; ++tries) {
    Client next(port);
    next.send(upgradeRequest(port, ""));
    if (statusOf(next.readHead()) == 101) break;
    ASSERT_LT(tries, 1000) << "a viewer's place stays taken after it left";
  }
}

TEST_F(WebServerTest, AViewerWithTheTokenInFragmentsIsSentTheScreen) {
  start(true);
  Client viewer(port);
  viewer.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(viewer.readHead()), 101);
  const std::string message = "{\"token\":\"" + std::string(kToken) + "\"}";
  viewer.send(maskedFrame(0x01, message.substr(0, 5)) + maskedFrame(0x80, message.substr(5)));
  const std::string hello = viewer.readSome(64);
  EXPECT_EQ(hello.substr(2), "{\"m\":\"keys\"}");
}

// The first word the viewers' keys queued, once it has come.
uint16_t firstKey(WebKeyQueue& keys) {
  for (int tries = 0; keys.empty() && tries < 5000; ++tries) usleep(1000);
  return keys.take();
}

TEST_F(WebServerTest, AViewersKeysReachTheQueueAndF12SwitchesItsOwnLayout) {
  start(true);
  Client viewer(port);
  viewer.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(viewer.readHead()), 101);
  viewer.send(maskedFrame(0x81, "{\"token\":\"" + std::string(kToken) + "\"}"));
  viewer.send(maskedFrame(0x81, R"({"key":"r","code":"KeyR"})"));
  EXPECT_EQ(firstKey(channel_.keys), 0x1372);
  viewer.send(maskedFrame(0x81, R"({"key":"F12","code":"F12"})"));
  viewer.send(maskedFrame(0x81, R"({"key":"r","code":"KeyR"})"));
  EXPECT_EQ(firstKey(channel_.keys), 0x13AA) << "r types к in the viewer's Cyrillic layout";
  std::string sent;
  while (sent.find("РУС") == std::string::npos && sent.size() < 100000) {
    const std::string more = viewer.readSome(4096);
    if (more.empty()) break;
    sent += more;
  }
  EXPECT_NE(sent.find(R"({"l":"РУС"})"), std::string::npos) << "the viewer is told its layout";
  Client other(port);
  other.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(other.readHead()), 101);
  other.send(maskedFrame(0x81, "{\"token\":\"" + std::string(kToken) + "\"}"));
  other.send(maskedFrame(0x81, R"({"key":"r","code":"KeyR"})"));
  EXPECT_EQ(firstKey(channel_.keys), 0x1372) << "another viewer keeps its own Latin layout";
}

TEST_F(WebServerTest, AReadOnlyConsoleTakesNoKeysFromViewers) {
  start(false);
  Client viewer(port);
  viewer.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(viewer.readHead()), 101);
  viewer.send(maskedFrame(0x81, R"({"token":"anything"})"));
  viewer.send(maskedFrame(0x81, R"({"key":"r","code":"KeyR"})"));
  // The server reads a viewer's frames in order: its answer to the ping comes after the key.
  viewer.send(maskedFrame(0x89, "after"));
  std::string sent;
  while (sent.find("\x8A\x05" "after") == std::string::npos && sent.size() < 100000) {
    const std::string more = viewer.readSome(4096);
    if (more.empty()) break;
    sent += more;
  }
  EXPECT_TRUE(sent.starts_with(std::string("\x81\x11") + R"({"m":"read-only"})")) << sent.substr(0, 20);
  EXPECT_NE(sent.find("\x8A\x05" "after"), std::string::npos) << "the ping was answered";
  EXPECT_TRUE(channel_.keys.empty());
}

TEST_F(WebServerTest, AWrongTokenClosesTheViewerAndIsLogged) {
  start(true);
  Client viewer(port);
  viewer.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(viewer.readHead()), 101);
  viewer.send(maskedFrame(0x81, R"({"token":"guessed-wrong"})"));
  const std::string closing = viewer.readSome(64);
  ASSERT_GE(closing.size(), 4u);
  EXPECT_EQ(static_cast<uint8_t>(closing[0]), 0x88) << "a close frame";
  EXPECT_EQ((static_cast<uint8_t>(closing[2]) << 8) | static_cast<uint8_t>(closing[3]), 1008);
  std::vector<std::string> notes;
  for (int tries = 0; notes.empty() && tries < 1000; ++tries) {
    notes = channel_.notes.takeAll();
    if (notes.empty()) usleep(1000);
  }
  bool counted = false;
  for (const auto& note : notes) counted = counted || note.find("wrong token (1 so far)") != std::string::npos;
  EXPECT_TRUE(counted);
  for (const auto& note : notes) EXPECT_EQ(note.find("guessed"), std::string::npos) << note;
}

TEST_F(WebServerTest, AFrameOfTwoToTheSixtyThreeBytesClosesOnlyItsViewer) {
  start(false);
  Client viewer(port);
  viewer.send(upgradeRequest(port, ""));
  ASSERT_EQ(statusOf(viewer.readHead()), 101);
  viewer.send(std::string("\x81\xFF\x80\x00\x00\x00\x00\x00\x00\x00\x12\x34\x56\x78", 14));
  viewer.readAll();  // the server closes it
  EXPECT_EQ(statusOf(get("/screen.txt")), 200);
}

TEST_F(WebServerTest, AClientThatSendsNothingIsClosed) {
  start(false);
  Client silent(port);
  EXPECT_EQ(silent.readAll(), "") << "closed without an answer, after the request's time";
  EXPECT_EQ(statusOf(get("/")), 200);
}

TEST_F(WebServerTest, AThousandConnectionsAtOnce) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 2200) {
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 2200);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  start(false);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 1000; ++i) clients.push_back(std::make_unique<Client>(port));
  for (const auto& client : clients) client->send("GET /screen.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  int answered = 0;
  for (const auto& client : clients) answered += statusOf(client->readAll()) == 200;
  EXPECT_GE(answered, 256) << "at least as many as the server takes at once";
  clients.clear();
  EXPECT_EQ(statusOf(get("/screen.txt")), 200);
}

// Through the program: what is refused before the console takes the terminal (exit status 2).
TEST(WebConsoleOptions, RefusedBeforeTheTerminalIsTaken) {
  const test::TemporaryDirectory scratch("velzor-web");
  const std::string file = (scratch.path / "token").string();
  std::ofstream(file) << "a-long-enough-token-0123\n";
  const int busy = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(busy, 1), 0);
  socklen_t length = sizeof address;
  getsockname(busy, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string inUse = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  struct Case {
    mode_t mode;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {0644, {"--web=0", "--web-keys", "--web-token-file=" + file},
       "velzor: --web-token-file=" + file + ": may be read or written by group or others: only its owner may (chmod 600)\n"},
      {0640, {"--web=0", "--web-keys", "--web-token-file=" + file}, "group or others"},
      {0620, {"--web=0", "--web-keys", "--web-token-file=" + file}, "group or others"},
      {0600, {"--web=" + inUse}, "velzor: --web=" + inUse + ": cannot listen on " + inUse + " (Address already in use)\n"},
      {0600, {"--web=10.255.255.1:0"}, "cannot listen on 10.255.255.1:0"},
      {0600, {"--web-keys"}, "velzor: --web-keys: needs --web=[ADDR:]PORT (see --help)\n"},
      {0600, {"--web=0", "--web-token-file=" + file}, "needs --web-keys"},
      {0600, {"--web=99999"}, "PORT 0-65535"},
      {0600, {"--web=::1:80"}, "an IPv6 address in brackets"},
      {0600, {"--web=0", "--web-viewers=0"}, "from 1 to 128"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    chmod(file.c_str(), c.mode);
    std::string command = std::string("'") + VELZOR_BINARY + "'";
    for (const auto& option : c.options) command += " '" + option + "'";
    command += " </dev/null >'" + (scratch.path / "out").string() + "' 2>'" + (scratch.path / "err").string() + "'";
    const test::ProgramRun run = test::runInShell(command, scratch.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("needs a terminal"), std::string::npos) << "the terminal was reached: " << run.err;
  }
  close(busy);
}

}  // namespace
}  // namespace velzor
