// The operator's session kept: the log of what was typed and shown, and the session recorded at
// the console as a script that replays it. The console is driven through a pseudo-terminal, as
// an operator's terminal drives it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/script_reader.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

// Types on the terminal, then lets the program answer for a while.
void type(PseudoTerminal& terminal, std::string_view keys, int milliseconds = 300) {
  terminal.type(keys);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) terminal.drain(20);
}

// Sends the signal and returns the exit status (128 + N for a signal that ended it).
int end(PseudoTerminal& terminal, int signal) {
  kill(terminal.child(), signal);
  const int status = terminal.awaitExit();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<uint16_t> keysOf(const std::string& script) {
  std::vector<uint16_t> keys;
  for (const auto& step : readScript(script, false).steps) {
    if (step.action == ScriptAction::Key) keys.push_back(step.keyWord);
  }
  return keys;
}

TEST(AcceptanceSession, TheLogHasEachTypedLineAndEachMessageWithItsTime) {
  TemporaryDirectory directory("velzor-session");
  const std::string log = (directory.path / "session.log").string();
  const std::string script = "{wait 1.5}ИНФ{Enter}{wait 0.25}";
  for (int run = 0; run < 2; ++run) {
    const ProgramRun done = runVelzor(script, {"--link=zero", "--log=" + log});
    ASSERT_EQ(done.status, 0) << done.err;
  }
  const std::string text = readWholeFile(log);
  EXPECT_NE(text.find("00:00:01.50 typed ИНФ\n00:00:01.50 shown Такой директивы нету еще!...\n"), std::string::npos)
      << text;
  const std::regex session(
      "00:00:00.00 begins velzor 1.31 --link=zero --script=\\S+ --log=\\S+\n"
      "(\\d\\d:\\d\\d:\\d\\d.\\d\\d shown .*\n)*"
      "00:00:01.50 typed ИНФ\n"
      "00:00:01.50 shown Такой директивы нету еще!...\n"
      "00:00:01.75 ends exit status 0\n");
  EXPECT_TRUE(std::regex_match(text.substr(0, text.size() / 2), session)) << text;
  EXPECT_EQ(text.substr(text.size() / 2).find("begins"), 12u) << "the second run appends its session";
}

struct LoggedCase {
  std::string script;
  std::vector<std::string> options;
  std::vector<std::string> shown;  // the messages logged, in order, after the line typed first
};

// The shown lines of a script's log from a virtual time on, in order.
std::vector<std::string> shownLines(const std::string& log, const std::string& from) {
  std::vector<std::string> shown;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t kind = line.find(" shown ");
    if (kind != std::string::npos && line.substr(0, kind) >= from) shown.push_back(line.substr(kind + 7));
  }
  return shown;
}

// Each message is logged where it is written, once and whole: the test runner's, which end in a
// line feed that scrolls them to row 24, the file errors at row 24, the boot failure at row 24,
// column 40, the stop report; the confirmation "Есть" is none.
// The begins line names every option that shaped the session; a start-up file's {expect} not
// met is logged as the message row 25 shows.
TEST(AcceptanceSession, TheLogNamesTheSessionsOptionsAndAnUnmetExpectOfTheStartUpFile) {
  TemporaryDirectory directory("velzor-session-options");
  const std::string log = (directory.path / "session.log").string();
  const std::string init = (directory.path / "start.init").string();
  std::ofstream(init) << "к 5{Enter}{expect К77 0.5}к 7{Enter}";
  const ProgramRun done = runVelzor("{wait 1}", {"--link=zero", "--drive=C=" + directory.path.string(),
                                                 "--init=" + init, "--log=" + log, "--no-host-commands",
                                                 "--host-timeout=2.5", "--no-history", "--no-config"});
  ASSERT_EQ(done.status, 0) << done.err;
  const std::string text = readWholeFile(log);
  const std::regex begins("00:00:00.00 begins velzor 1.31 --link=zero --drive=C=" + directory.path.string() +
                          " --no-host-commands --host-timeout=2.5 --script=\\S+ --init=" + init + " --log=" + log +
                          " --no-config --no-history\n(.|\n)*");
  EXPECT_TRUE(std::regex_match(text, begins)) << text;
  EXPECT_NE(text.find(" shown start.init:1: нет \"К77\" за 0.5 с, дальше не набрано\n"), std::string::npos) << text;
}

TEST(AcceptanceSession, TheLogHasEveryMessageOnceAndWhole) {
  const std::string images = VELZOR_IMAGES;
  const std::vector<std::string> sim = {"--link=sim"};
  const LoggedCase cases[] = {
      {"Т 99{Enter}", sim, {"ЗСТ-006: Задан неизвестный номеp пpогpаммы"}},
      {"Т 5-3{Enter}", sim, {"ЗСТ-008: Ошибка в паpаметpе пpогpаммы: невеpный диапазон"}},
      {"СОЗ 0 10 /nonexistent/x{Enter}", sim, {"/nonexistent/x.tst : No such file or directory"}},
      {"ЗАГ x{Enter}ВВД x{Enter}", sim, {"x.tst : No such file or directory", "x.tst : No such file or directory"}},
      {"К 1{Enter}УПР /nonexistent/y{Enter}ВОС y{Enter}", sim,
       {"/nonexistent/y.dmp : No such file or directory", "y.dmp : No such file or directory"}},
      {"Т 5{Enter}", sim, {"e:UU.TST : No such file or directory", "ЗСТ-009: Не найден файл пpогpаммы e:UU.TST"}},
      {"Т УУ{Enter}{wait 0.5}", {"--link=sim", "--drive=E=" + images},
       {"Нач.адpес:1; Длина в словах В-Т:44  0 сек", "ЗСТ-000: Выполняется пpогpамма 5=УУ", "Причина: СТОП"}},
      {"ВЫЗОС{Enter}{wait 1}", {"--link=sim", "--drive=E=" + images + "/fail30"},
       {"Нач.адpес:1; Длина в словах В-Т:15  0 сек", "Вызов ОС ТОРВИК: NУ=0; NМ=1; NВ=1;", "Включи или проверь У0",
        "Причина: СТОП"}},
      {"ВЫЗОС{Enter}{wait 1}", {"--link=sim", "--drive=E=" + images},
       {"Нач.адpес:1; Длина в словах В-Т:303  0 сек", "Вызов ОС ТОРВИК: NУ=0; NМ=1; NВ=1;",
        "Здравствуйте! ОС ТОРВИК  версия 153"}},
      {"ОР{Enter}П{Enter}{wait 0.5}", sim, {"Причина: ОР"}},
      {"К 99{Enter}", sim, {"Кадpы pешают все! 99"}},
      {"1:9{Enter}", sim, {"9 не в (8) сис."}},
      {"{CtrlPrtSc}", sim, {"У0+АР"}},
      {"ОР{Enter}", sim, {}},
  };
  for (const auto& c : cases) {
    TemporaryDirectory directory("velzor-session");
    const std::string log = (directory.path / "session.log").string();
    std::vector<std::string> options = c.options;
    options.push_back("--log=" + log);
    const ProgramRun run = runVelzor("{wait 0.5}" + c.script, options, directory.path.string());
    ASSERT_EQ(run.status, 0) << c.script << run.err;
    const std::string text = readWholeFile(log);
    const std::vector<std::string> shown = shownLines(text, "00:00:00.50");
    EXPECT_EQ(shown, c.shown) << c.script << "\n" << text;
  }
}

// Ctrl+C at the terminal interrupts a host command: the log has the interrupt, as the screen.
TEST(AcceptanceSession, TheLogHasTheInterruptOfAHostCommand) {
  TemporaryDirectory directory("velzor-session");
  const std::string log = (directory.path / "session.log").string();
  PseudoTerminal console;
  ASSERT_TRUE(console.ready());
  console.run("xterm", {VELZOR_BINARY, "--link=zero", "--log=" + log});
  ASSERT_TRUE(console.awaitOutput("1.31", std::chrono::milliseconds(5000))) << "the console did not start";
  console.type(" sleep 20\r");
  ASSERT_TRUE(console.awaitProgram("sleep"));
  console.type("\003");
  ASSERT_TRUE(console.awaitOutput("^C"));
  EXPECT_EQ(end(console, SIGTERM), 128 + SIGTERM);
  const std::string logged = readWholeFile(log);
  const std::regex interrupted(" typed  sleep 20\n\\S+ \\S+ shown \\^C\n");
  EXPECT_TRUE(std::regex_search(logged, interrupted)) << logged;
}

TEST(AcceptanceSession, ALogThatCannotBeKeptIsReported) {
  const ProgramRun unopened = runVelzor("{screen}", {"--link=zero", "--log=/nonexistent/session.log"});
  EXPECT_EQ(unopened.status, 2);
  EXPECT_EQ(unopened.err, "velzor: --log=/nonexistent/session.log: cannot be opened (No such file or directory)\n");
  EXPECT_EQ(unopened.out, "") << "nothing runs";
  const ProgramRun full = runVelzor("ИНФ{Enter}", {"--link=zero", "--log=/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "velzor: --log=/dev/full: not everything could be written (No space left on device)\n");
  const ProgramRun unrecorded = runVelzor("{screen}", {"--link=zero", "--record=/nonexistent/session.txt"});
  EXPECT_EQ(unrecorded.status, 2);
}

// A script whose log takes a few MB: ИНФ, typed 30000 times, and the screen at its end.
std::string manyLines() {
  std::string script;
  for (int n = 0; n < 30000; ++n) script += "ИНФ{Enter}";
  return script + "{screen}";
}

// The console never waits for its log or its recording: a FIFO that nothing reads is refused at
// once, one whose reader takes nothing holds the console up for nothing (1 MB waits, then the
// log is given up, with one message and status 1), and a reader that goes away is a failed
// write, not a SIGPIPE (script mode has no handler that would take it).
TEST(AcceptanceSession, ALogOrRecordingToAFifoNeverHoldsTheConsoleUp) {
  TemporaryDirectory directory("velzor-session");
  const std::string fifo = (directory.path / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string option : {"--log=", "--record="}) {
    const ProgramRun unread = runVelzor("{screen}", {"--link=zero", option + fifo});
    EXPECT_EQ(unread.status, 2) << option;
    EXPECT_EQ(unread.err, "velzor: " + option + fifo + ": cannot be opened (a FIFO that nothing reads)\n");
    EXPECT_EQ(unread.out, "") << "nothing runs";
  }

  const int stalled = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(stalled, 0);
  const ProgramRun held = runVelzor(manyLines(), {"--link=zero", "--log=" + fifo});
  ::close(stalled);
  EXPECT_EQ(held.status, 1) << held.err;
  EXPECT_EQ(held.err, "velzor: --log=" + fifo +
                          ": not everything could be written (its reader took nothing more, and 1 MB waited; "
                          "what came after was dropped)\n");
  EXPECT_EQ(screenRows(held.out).size(), 25u) << "the script ran to its end";

  const int leaving = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(leaving, 0);
  std::thread reader([leaving] {  // takes the first lines, then goes away
    char buffer[1000];
    pollfd readable{leaving, POLLIN, 0};
    [[maybe_unused]] const ssize_t taken = poll(&readable, 1, 10000) > 0 ? ::read(leaving, buffer, sizeof buffer) : 0;
    ::close(leaving);
  });
  const ProgramRun left = runVelzor(manyLines(), {"--link=zero", "--log=" + fifo});
  reader.join();
  EXPECT_EQ(left.status, 1) << left.err;
  EXPECT_EQ(left.err, "velzor: --log=" + fifo + ": not everything could be written (Broken pipe)\n");
  EXPECT_EQ(screenRows(left.out).size(), 25u) << "the script ran to its end";
}

// At the terminal too: with a log whose reader takes nothing, the console goes on taking keys
// once the pipe is full, and says at its end what was not written.
TEST(AcceptanceSession, AStalledLogDoesNotHoldTheTerminalUp) {
  TemporaryDirectory directory("velzor-session");
  const std::string fifo = (directory.path / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int stalled = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(stalled, 0);
  PseudoTerminal console;
  ASSERT_TRUE(console.ready());
  console.run("xterm", {VELZOR_BINARY, "--link=zero", "--log=" + fifo});
  ASSERT_TRUE(console.awaitOutput("1.31", std::chrono::milliseconds(5000))) << "the console did not start";
  for (int n = 0; n < 1000; ++n) {  // some 140 KB of log, twice what the pipe holds
    console.type("\xD0\x98\xD0\x9D\xD0\xA4\r");  // ИНФ
    console.drain(0);
  }
  console.type("\xD0\x9A\xD0\x9D\xD0\xA6\r");  // КНЦ
  const int status = console.awaitExit(std::chrono::seconds(30));
  ::close(stalled);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(console.output().find("velzor: --log=" + fifo + ": not everything could be written (its reader did not take the last "),
            std::string::npos);
}

// --log and --record that name one file, by any path, are refused before either is written:
// the log that was there stays as it was.
TEST(AcceptanceSession, ALogAndARecordingInOneFileAreRefused) {
  TemporaryDirectory directory("velzor-session");
  const std::string dir = directory.path.string();
  std::filesystem::create_directory(dir + "/sub");
  std::filesystem::create_symlink(dir + "/session.log", dir + "/link.log");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir + "/session.log", dir + "/session.log"},
      {dir + "/session.log", dir + "/sub/../session.log"},
      {dir + "/link.log", dir + "/session.log"},
      {dir + "/new.log", dir + "/./new.log"},  // not there before: made by the log's opening
  };
  for (const auto& [log, record] : cases) {
    std::ofstream(dir + "/session.log") << "kept\n";
    const ProgramRun run = runVelzor("ИНФ{Enter}{screen}", {"--link=zero", "--log=" + log, "--record=" + record});
    EXPECT_EQ(run.status, 2) << log << " " << record;
    EXPECT_EQ(run.err, "velzor: --record=" + record + ": the same file as --log=" + log + "\n");
    EXPECT_EQ(run.out, "") << "nothing runs";
    EXPECT_EQ(readWholeFile(dir + "/session.log"), "kept\n");
  }
}

// A log or recording that names the script or the start-up file the session reads, by any
// path, is refused before it is opened: the recording would replace the script it replays.
TEST(AcceptanceSession, ALogOrRecordingOverTheSessionsOwnInputIsRefused) {
  TemporaryDirectory directory("velzor-session");
  const std::string dir = directory.path.string();
  const std::string script = dir + "/s.txt";
  const std::string init = dir + "/start.txt";
  const std::string keptScript = "ИНФ{Enter}{screen}\n";
  const std::string keptInit = "ИНФ{Enter}\n";
  std::filesystem::create_symlink(script, dir + "/link.txt");
  struct Case {
    std::string input;   // --script= or --init=, as given
    std::string output;  // --log= or --record=, as given
  };
  const Case cases[] = {
      {"--script=" + script, "--record=" + script},
      {"--script=" + script, "--log=" + dir + "/./s.txt"},
      {"--script=" + script, "--record=" + dir + "/link.txt"},
      {"--init=" + init, "--record=" + init},
      {"--init=" + init, "--log=" + init},
  };
  for (const auto& c : cases) {
    std::ofstream(script) << keptScript;
    std::ofstream(init) << keptInit;
    const ProgramRun run = runVelzor("{screen}", {"--link=zero", c.input, c.output});
    EXPECT_EQ(run.status, 2) << c.input << " " << c.output;
    EXPECT_EQ(run.err, "velzor: " + c.output + ": the same file as " + c.input + "\n");
    EXPECT_EQ(run.out, "") << "nothing runs";
    EXPECT_EQ(readWholeFile(script), keptScript) << c.output;
    EXPECT_EQ(readWholeFile(init), keptInit) << c.output;
  }
}

// The recording holds the start-up file's keys; the replay its header names reads no settings
// file, so an init= there is not typed a second time (nor a record= there made of the replay).
TEST(AcceptanceSession, TheReplayTheRecordingNamesTypesTheStartUpKeysOnce) {
  TemporaryDirectory directory("velzor-session");
  const std::filesystem::path dir = directory.path;
  std::filesystem::create_directories(dir / "config" / "velzor");
  std::ofstream(dir / "start.txt") << "ДФ16{Enter}\n";
  std::ofstream(dir / "config" / "velzor" / "velzor.conf") << "init=" << (dir / "start.txt").string() << "\n";
  std::ofstream(dir / "script") << "к 5{Enter}";
  const std::string record = (dir / "session.txt").string();
  const std::string log = (dir / "replay.log").string();
  const std::string settings = "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + (dir / "config").string() + "' ";
  const std::string outputs = " >out 2>err";
  ASSERT_EQ(runInShell(settings + "'" + VELZOR_BINARY + "' --script=script --link=zero --record=" + record + outputs, dir)
                .status,
            0);
  const std::string recorded = readWholeFile(record);
  const std::size_t replay = recorded.find("replay: velzor ");
  ASSERT_NE(replay, std::string::npos) << recorded;
  const std::string options = recorded.substr(replay + 15, recorded.find('\n') - replay - 15);
  const ProgramRun run = runInShell(settings + "'" + VELZOR_BINARY + "' " + options + " --log=" + log + outputs, dir);
  ASSERT_EQ(run.status, 0) << options << ": " << run.err;
  const std::string replayed = readWholeFile(log);
  std::size_t typed = 0;
  for (std::size_t at = replayed.find("typed ДФ16"); at != std::string::npos; at = replayed.find("typed ДФ16", at + 1)) {
    ++typed;
  }
  EXPECT_EQ(typed, 1u) << replayed;
}

// The replay reads no settings file, so the settings that shaped the session are named on its
// line: a session that refused host commands gives a replay that refuses them too.
TEST(AcceptanceSession, TheReplayLineNamesTheSettingsThatShapedTheSession) {
  struct Case {
    std::string settings;  // the session's settings file
    std::string replay;    // what its replay line gives after --script=FILE
  };
  const Case cases[] = {
      {"", "--link=zero --no-config"},
      {"host-commands=no\n", "--link=zero --no-host-commands --no-config"},
      {"no-host-commands\nhost-timeout=2.5\n", "--link=zero --no-host-commands --host-timeout=2.5 --no-config"},
      {"host-timeout=600\nserial=2=/dev/null\n", "--link=zero --serial=2=/dev/null --host-timeout=600 --no-config"},
  };
  for (const auto& c : cases) {
    TemporaryDirectory directory("velzor-session");
    const std::string settings = (directory.path / "velzor.conf").string();
    const std::string record = (directory.path / "session.txt").string();
    std::ofstream(settings) << c.settings;
    const ProgramRun run = runVelzor("к 5{Enter}", {"--link=zero", "--config=" + settings, "--record=" + record});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string recorded = readWholeFile(record);
    EXPECT_NE(recorded.find("replay: velzor --script=" + record + " " + c.replay + "\n"), std::string::npos)
        << c.settings << recorded;
  }
}

TEST(AcceptanceSession, ASessionRecordedAtTheConsoleReplaysToTheSameScreen) {
  TemporaryDirectory directory("velzor-session");
  const std::string record = (directory.path / "session.txt").string();
  const std::string log = (directory.path / "session.log").string();
  PseudoTerminal console;
  ASSERT_TRUE(console.ready());
  console.run("xterm", {VELZOR_BINARY, "--link=zero", "--record=" + record, "--log=" + log});
  ASSERT_TRUE(console.awaitOutput("1.31", std::chrono::milliseconds(5000))) << "the console did not start";
  type(console, "к 7\r");
  type(console, "к 5\r");
  type(console, "\x1bOA\x1bOA\r", 500);  // Up, Up (as xterm sends them in keypad mode): к 7 again
  type(console, "#\r");
  type(console, "ИНФ\r");
  EXPECT_EQ(end(console, SIGTERM), 128 + SIGTERM);

  const std::string recorded = readWholeFile(record);
  EXPECT_TRUE(recorded.starts_with("# velzor session of ")) << recorded;
  EXPECT_NE(recorded.find("replay: velzor --script=" + record + " --link=zero --no-config\n"), std::string::npos) << recorded;
  const std::vector<uint16_t> typed = keysOf("к 7{Enter}к 5{Enter}{Up}{Up}{Enter}#{Enter}ИНФ{Enter}");
  EXPECT_EQ(keysOf(recorded), typed) << recorded;

  const ProgramRun replay = runVelzor(recorded + "{screen}", {"--link=zero"});
  const ProgramRun direct = runVelzor("к 7{Enter}к 5{Enter}к 7{Enter}#{Enter}ИНФ{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_EQ(screenRows(replay.out).size(), 25u) << replay.out;
  EXPECT_EQ(screenRows(replay.out), screenRows(direct.out));
  EXPECT_EQ(screenRows(replay.out)[24], "Такой директивы нету еще!...");

  // At the console the log stamps each line with the date and the time of day.
  const std::string logged = readWholeFile(log);
  const std::regex typedLine("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d typed ИНФ\n");
  EXPECT_TRUE(std::regex_search(logged, typedLine)) << logged;
  EXPECT_NE(logged.find(" ends exit status 143\n"), std::string::npos) << logged;
}

}  // namespace
}  // namespace velzor::test
