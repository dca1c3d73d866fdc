// The console and its host, from outside: host commands that reach for the terminal, what they
// leave running, the Ctrl+C recorded and replayed, script mode's bound on a command and its
// refusal of every command, the ending signals in script mode and during long transfers, and
// the console's own terminal used as a serial port.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "link/memory_image_file.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"

extern char** environ;

namespace velzor::test {
namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr const char* kPrompt = "\xD0\x9F\xD0\x9C>";  // ПМ>
constexpr std::string_view kEnd = "\xD0\x9A\xD0\x9D\xD0\xA6\r";  // КНЦ

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         cfgetospeed(&a) == cfgetospeed(&b) && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

termios modesOf(const PseudoTerminal& terminal) {
  termios modes{};
  tcgetattr(terminal.slave(), &modes);
  return modes;
}

// Whether the terminal has the modes within a few seconds (they are put back once the command
// that changed them has ended).
bool awaitModes(const PseudoTerminal& terminal, const termios& modes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!sameModes(modesOf(terminal), modes)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(10000);
  }
  return true;
}

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Whether nothing the console started still runs, waiting a little for it to end.
bool nothingLeftRunning(const PseudoTerminal& terminal) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    if (runningInSession(terminal.session()).empty() && orphansOfThisTest().empty()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(10000);
  }
}

// A sparse image whose header promises words of zeros.
void writeSparseImage(const std::filesystem::path& path, uint32_t words) {
  uint8_t header[kImageHeaderBytes];
  encodeImageHeader(header, {0, words});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  std::filesystem::resize_file(path, imageFileBytes(words));
}

struct TerminalCommandCase {
  const char* what;
  std::string line;  // ends by showing R42
};

// A host command has no terminal: what reaches for /dev/tty fails at once with the library's
// text, so the command ends by itself, and what it did to the terminal by its name is undone.
// The log holds only the lines typed at the prompt.
TEST(AcceptanceHost, CommandsThatReachForTheTerminalEndAtOnceAndLeaveItAsTheConsoleHadIt) {
  const TemporaryDirectory directory("velzor-host");
  const std::string log = (directory.path / "session.log").string();
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  const termios before = modesOf(terminal);
  const TerminalCommandCase cases[] = {
      {"read from /dev/tty", " read p </dev/tty; echo R$((40+2))"},
      {"stty by both names", " stty sane </dev/tty; stty sane <" + terminal.slavePath() + "; echo R$((40+2))"},
      {"a password asked", " printf 'Password: ' >/dev/tty; read p </dev/tty; echo R$((40+2))"},
  };
  terminal.run(kTerm, {VELZOR_BINARY, "--link=zero", "--log=" + log});
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  const termios console = modesOf(terminal);
  std::string typed;
  for (const auto& c : cases) {
    terminal.type(c.line + "\r");
    ASSERT_TRUE(terminal.awaitOutput("R42")) << c.what;
    EXPECT_TRUE(awaitModes(terminal, console)) << c.what;
    typed += " typed " + c.line + "\n";
  }
  // The library's text, "No such device or address", as the screen writer sends it.
  EXPECT_NE(terminal.output().find("address"), std::string::npos);
  terminal.type(kEnd);
  EXPECT_EQ(exitStatus(terminal.awaitExit()), 0);
  EXPECT_TRUE(sameModes(modesOf(terminal), before));
  std::string logged;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" typed ") != std::string::npos) logged += line.substr(line.find(" typed ")) + "\n";
  }
  EXPECT_EQ(logged, typed + " typed КНЦ\n");
}

// A command that changes the terminal's modes and runs on gets them put back while it runs, so a
// Ctrl+C typed then stays the console's key and interrupts the command, not the console.
TEST(AcceptanceHost, ACtrlCAfterACommandChangedTheTerminalInterruptsTheCommand) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run(kTerm, {VELZOR_BINARY, "--link=zero"});
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  const termios console = modesOf(terminal);
  terminal.type(" stty sane <" + terminal.slavePath() + "; sleep 600; echo ne''ver\r");
  ASSERT_TRUE(terminal.awaitProgram("sleep"));
  ASSERT_TRUE(awaitModes(terminal, console));
  terminal.type("\003");
  EXPECT_TRUE(terminal.awaitOutput("^C"));
  terminal.type(kEnd);
  EXPECT_EQ(exitStatus(terminal.awaitExit()), 0);
  EXPECT_EQ(terminal.output().find("never"), std::string::npos);
}

// ПУЛЬТ on the console's own terminal sets its line; at the end the serial port gets it back
// first, then the terminal the modes it had before the console.
TEST(AcceptanceHost, PultOnTheConsolesOwnTerminalLeavesItAsItWas) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  const termios before = modesOf(terminal);
  terminal.run(kTerm, {VELZOR_BINARY, "--link=zero", "--serial=1=/dev/tty"});
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  terminal.type("\xD0\x9F\xD0\xA3\xD0\x9B\xD0\xAC\xD0\xA2 1\r");  // ПУЛЬТ 1
  ASSERT_TRUE(terminal.awaitOutput("\033H")) << "the terminal's frame area is sent";
  terminal.type(kEnd);
  EXPECT_EQ(exitStatus(terminal.awaitExit()), 0);
  EXPECT_TRUE(sameModes(modesOf(terminal), before));
}

// A job that a command left in the background is ended with the console, at КНЦ and at a
// hang-up alike.
TEST(AcceptanceHost, AJobLeftInTheBackgroundEndsWithTheConsole) {
  for (const bool hangUp : {false, true}) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    terminal.run(kTerm, {VELZOR_BINARY, "--link=zero"});
    ASSERT_TRUE(terminal.awaitOutput(kPrompt));
    terminal.type(" sleep 300 & echo R$((40+2))\r");
    ASSERT_TRUE(terminal.awaitOutput("R42")) << hangUp;
    const std::vector<pid_t> orphans = terminal.awaitOrphans();  // once the shell has ended, the job is left to this test
    ASSERT_EQ(orphans.size(), 1u) << hangUp;
    EXPECT_EQ(programOf(orphans[0]), "sleep") << hangUp;
    if (hangUp) {
      kill(terminal.child(), SIGHUP);
    } else {
      terminal.type(kEnd);
    }
    EXPECT_EQ(exitStatus(terminal.awaitExit()), hangUp ? 128 + SIGHUP : 0);
    EXPECT_TRUE(nothingLeftRunning(terminal)) << (hangUp ? "hang-up" : "КНЦ");
  }
}

// The Ctrl+C that interrupted a command is in the recording, after its pause, and its replay
// interrupts the command there: the replay ends although the command would run for ten minutes.
TEST(AcceptanceHost, ARecordedInterruptIsReplayed) {
  const TemporaryDirectory directory("velzor-host");
  const std::string record = (directory.path / "session.txt").string();
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run(kTerm, {VELZOR_BINARY, "--link=zero", "--record=" + record});
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  terminal.type(" sleep 600; echo ne''ver\r");
  ASSERT_TRUE(terminal.awaitProgram("sleep"));
  usleep(300000);
  terminal.type("\003");
  ASSERT_TRUE(terminal.awaitOutput("^C"));
  terminal.type(kEnd);
  ASSERT_EQ(exitStatus(terminal.awaitExit()), 0);
  std::string recording = readWholeFile(record);
  const std::size_t interrupt = recording.find("{Enter}{wait 0.");
  ASSERT_NE(interrupt, std::string::npos) << recording;
  const std::size_t interrupted = recording.find("}{interrupt}\n", interrupt);
  ASSERT_NE(interrupted, std::string::npos) << recording;
  // The keys of КНЦ may come with pauses between them on a loaded host: the replay ends at the
  // screen after the interrupt instead.
  recording.replace(interrupted + std::string("}{interrupt}\n").size(), std::string::npos, "{screen}");
  const ProgramRun replay = runVelzor(recording, {"--link=zero"});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_NE(replay.out.find("^C"), std::string::npos) << replay.out;
  EXPECT_EQ(replay.out.find("never"), std::string::npos) << replay.out;
}

// Script mode stops a command that runs past --host-timeout, says so on the screen and in the
// log, and goes on with the script.
TEST(AcceptanceHost, ScriptModeStopsACommandPastItsBound) {
  const TemporaryDirectory directory("velzor-host");
  const std::string log = (directory.path / "session.log").string();
  const ProgramRun run = runVelzor(" sleep 600{Enter}{wait 0.1}{screen}К 5{Enter}{wait 0.1}",
                                   {"--link=zero", "--host-timeout=0.5", "--log=" + log});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = "Команда остановлена: идёт дольше 0.5 с (--host-timeout)";
  EXPECT_NE(run.out.find(report), std::string::npos) << run.out;
  EXPECT_NE(readWholeFile(log).find(" shown " + report + "\n"), std::string::npos) << readWholeFile(log);
}

// --no-host-commands, or host-commands=no, refuses every host command with a message on row 25;
// without them the script's command runs.
TEST(AcceptanceHost, HostCommandsCanBeRefused) {
  struct Case {
    std::vector<std::string> options;
    bool runs;
  };
  const Case cases[] = {{{}, true}, {{"--no-host-commands"}, false}, {{"--host-commands=no"}, false}};
  for (const auto& c : cases) {
    const TemporaryDirectory directory("velzor-host");
    const std::string ran = (directory.path / "ran").string();
    std::vector<std::string> options = {"--link=zero"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const ProgramRun run = runVelzor(" echo x >" + ran + "{Enter}{screen}", options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string name = c.options.empty() ? "allowed" : c.options[0];
    EXPECT_EQ(std::filesystem::exists(ran), c.runs) << name;
    std::istringstream screen(run.out);
    std::string row25;
    for (int row = 1; row <= 25; ++row) std::getline(screen, row25);
    EXPECT_EQ(row25.starts_with("Команды DOS запрещены (--no-host-commands)"), !c.runs) << name << ": " << row25;
  }
}

// The console started with a script, standard output to a file; the test signals it.
class ScriptRun {
 public:
  // ignored: a signal the program is started with ignored, as nohup starts it; 0 for none.
  ScriptRun(const std::filesystem::path& directory, const std::string& script, const std::string& log,
            int ignored = 0) {
    std::ofstream(directory / "script") << script;
    const std::string scriptOption = "--script=" + (directory / "script").string();
    const std::string logOption = "--log=" + log;
    std::vector<std::string> arguments = {VELZOR_BINARY, scriptOption, logOption};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (directory / "out").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The signals act as they do by default, also where this test was started with them ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&signals, s);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    if (ignored != 0) ::signal(ignored, SIG_IGN);  // inherited by the program; the default comes back below
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (ignored != 0) sigdelset(&signals, ignored), posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawn(&child_, VELZOR_BINARY, &actions, &attributes, argv.data(), environ);
    if (ignored != 0) ::signal(ignored, SIG_DFL);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ScriptRun() {
    if (child_ > 0) kill(child_, SIGKILL), waitpid(child_, nullptr, 0);
  }
  void send(int number) { kill(child_, number); }
  // The exit status once the signal has ended it.
  int endBy(int signal) {
    kill(child_, signal);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
    return exitStatus(status);
  }

 private:
  pid_t child_ = 0;
};

// Whether the file holds text within the deadline.
bool awaitInFile(const std::string& path, std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (readWholeFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(10000);
  }
  return true;
}

// SIGTERM, SIGHUP or SIGINT during a long load or save ends a script run cleanly: the status
// 128 + N, the log closed with its "ends" line, and no file left behind by the save.
TEST(AcceptanceHost, ScriptModeEndsCleanlyOnASignalDuringALongTransfer) {
  struct Case {
    const char* line;
    int signal;
  };
  const Case cases[] = {{"ЗАГ big", SIGTERM}, {"ЗАГ big", SIGHUP}, {"СОЗ 0 37777777 copy", SIGTERM},
                        {"СОЗ 0 37777777 copy", SIGINT}};
  for (const auto& c : cases) {
    const TemporaryDirectory directory("velzor-host");
    writeSparseImage(directory.path / "big.tst", imap::kAddressMask + 1);
    const std::string log = (directory.path / "session.log").string();
    ScriptRun run(directory.path, std::string(c.line) + "{Enter}", log);
    ASSERT_TRUE(awaitInFile(log, c.line)) << c.line;
    usleep(200000);  // well into the transfer of 8M words
    EXPECT_EQ(run.endBy(c.signal), 128 + c.signal) << c.line;
    EXPECT_NE(readWholeFile(log).find(" ends exit status " + std::to_string(128 + c.signal) + "\n"), std::string::npos)
        << c.line << "\n"
        << readWholeFile(log);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path)) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.tst", "out", "script", "session.log"})) << c.line;
  }
}

// A script run started with SIGHUP ignored (nohup) keeps it ignored; SIGTERM still ends it.
TEST(AcceptanceHost, ScriptModeKeepsASignalItWasStartedWithIgnored) {
  const TemporaryDirectory directory("velzor-host");
  writeSparseImage(directory.path / "big.tst", imap::kAddressMask + 1);
  const std::string log = (directory.path / "session.log").string();
  ScriptRun run(directory.path, "ЗАГ big{Enter}", log, SIGHUP);
  ASSERT_TRUE(awaitInFile(log, "ЗАГ big"));
  run.send(SIGHUP);
  usleep(200000);
  EXPECT_EQ(readWholeFile(log).find(" ends "), std::string::npos) << readWholeFile(log);
  EXPECT_EQ(run.endBy(SIGTERM), 128 + SIGTERM);
}

// A script whose output is closed early ends with status 1 and one line saying why, not by
// SIGPIPE.
TEST(AcceptanceHost, ScriptModeEndsWithAMessageWhenItsOutputIsClosed) {
  const TemporaryDirectory directory("velzor-host");
  // Far more than a pipe holds (frame 5 is a screen full of text), so the console is still
  // writing when head has gone.
  std::string script = "К 5{Enter}";
  for (int i = 0; i < 1000; ++i) script += "{screen}";
  std::ofstream(directory.path / "script") << script;
  const std::string command = "bash -c \"'" + std::string(VELZOR_BINARY) + "' --link=zero --script='" +
                              (directory.path / "script").string() + "' 2>'" + (directory.path / "err").string() +
                              "' | head -c 10 >'" + (directory.path / "out").string() +
                              "'; exit \\${PIPESTATUS[0]}\"";
  const ProgramRun run = runInShell(command, directory.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velzor: the script's output cannot be written (Broken pipe)\n");
}

// At the terminal a long load draws as it goes (the chunk counter moves) and SIGTERM ends it
// with the terminal given back; an image that promises more words than memory holds is
// refused before it begins.
TEST(AcceptanceHost, ALongLoadAtTheTerminalShowsItsProgressAndEndsOnSigterm) {
  const TemporaryDirectory directory("velzor-host");
  writeSparseImage(directory.path / "big.tst", imap::kAddressMask + 1);
  const std::filesystem::path huge = directory.path / "huge.tst";
  uint8_t header[kImageHeaderBytes];
  encodeImageHeader(header, {0, 0xFFFFFFFF});
  std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  std::filesystem::resize_file(huge, imageFileBytes(0xFFFFFFFF));
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  const termios before = modesOf(terminal);
  terminal.run(kTerm, {VELZOR_BINARY, "--link=sim", "--drive=C=" + directory.path.string()});
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  terminal.type("\xD0\x97\xD0\x90\xD0\x93 c:huge\r");  // ЗАГ
  EXPECT_TRUE(terminal.awaitOutput("памяти"));  // "слов больше, чем в памяти"
  terminal.type("\xD0\x97\xD0\x90\xD0\x93 c:big\r");
  ASSERT_TRUE(terminal.awaitOutput("big.ts"));  // the name field, as far as it goes
  terminal.take();
  usleep(300000);
  EXPECT_NE(terminal.take(), "") << "the terminal is drawn while the load runs";
  usleep(300000);
  EXPECT_NE(terminal.take(), "") << "and goes on being drawn";
  kill(terminal.child(), SIGTERM);
  EXPECT_EQ(exitStatus(terminal.awaitExit()), 128 + SIGTERM);
  EXPECT_TRUE(sameModes(modesOf(terminal), before));
}

}  // namespace
}  // namespace velzor::test
