// The start-up keys (--init): typed on the simulator before the first key of the operator (here,
// of the script), as if typed; an {expect} not met shows its message on row 25 and the rest of
// the file is not typed; an init file with output tokens is refused before anything starts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

// The member order matters: file is built from directory.path, so directory has to be declared,
// and thus initialised, first.
struct InitRun {
  TemporaryDirectory directory{"velzor-init"};
  std::string file = (directory.path / "start.init").string();

  ProgramRun run(const std::string& init, const std::string& script) {
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the program starts and reads it.
    std::ofstream(file, std::ios::binary) << init;
    return runVelzor(script, {"--link=sim", "--init=" + file});
  }
};

TEST(AcceptanceInit, TheKeysAreTypedBeforeTheFirstKeyAsIfTyped) {
  InitRun init;
  // The line feeds stand only in the file, not in the typed script below, so equal screens also
  // show that they are not taken as keys.
  const ProgramRun started = init.run("ДФ16{Enter}\n{wait 0.5}\nк 60{Enter}{expect К60 1}\n", "{screen}");
  const ProgramRun typed = runVelzor("ДФ16{Enter}{wait 0.5}к 60{Enter}{screen}", {"--link=sim"});
  ASSERT_EQ(started.status, 0) << started.err;
  // Checked before the comparison, since two empty outputs would compare equal.
  ASSERT_EQ(screenRows(started.out).size(), 25u);
  EXPECT_EQ(screenRows(started.out), screenRows(typed.out)) << "the memory listing in hexadecimal, as typed";
  // The control run: if ДФ16 made no difference to this frame, the equality above would hold even
  // with the first line lost.
  EXPECT_NE(screenRows(started.out), screenRows(runVelzor("к 60{Enter}{screen}", {"--link=sim"}).out))
      << "ДФ16 was typed first";
}

TEST(AcceptanceInit, AnExpectNotMetShowsItsMessageAndTheConsoleGoesOn) {
  InitRun init;
  // The script takes two screens, index 0 before к 3 and index 1 after it. Rows count from 0, so
  // failed[24] is row 25.
  const ProgramRun run = init.run("к 5{Enter}{expect К77 0.5}к 7{Enter}", "{screen}к 3{Enter}{screen}");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> failed = screenRows(run.out, 0);
  ASSERT_EQ(failed.size(), 25u);
  EXPECT_EQ(failed[24], "start.init:1: нет \"К77\" за 0.5 с, дальше не набрано") << run.out;
  EXPECT_NE(failed[22].find("К5"), std::string::npos) << "frame 5 of the keys before the {expect}; К 7 is not typed";
  const std::vector<std::string> after = screenRows(run.out, 1);
  ASSERT_EQ(after.size(), 25u);
  EXPECT_NE(after[22].find("К3"), std::string::npos) << "the operator's keys are taken";
}

TEST(AcceptanceInit, OutputTokensAndBadTokensAreRefusedBeforeTheStart) {
  struct Case {
    std::string init;
    std::string message;
  };
  // Lines count from 1 and blank ones count too: two line feeds before {Nokey} give ":3: ". Where
  // only the number is given, the wording after it is left open.
  const Case cases[] = {
      {"к 5{Enter}\n{screen}", ":2: only keys, {wait} and {expect} in a start-up file"},
      {"{attrs}", ":1: only keys, {wait} and {expect} in a start-up file"},
      {"{bells}", ":1: only keys, {wait} and {expect} in a start-up file"},
      {"{sim halt}", ":1: "},
      {"\n\n{Nokey}", ":3: "},
  };
  for (const Case& c : cases) {
    InitRun init;
    const ProgramRun run = init.run(c.init, "{screen}");
    EXPECT_EQ(run.status, 2) << c.init;
    EXPECT_EQ(run.out, "") << "nothing starts";
    // rfind with position 0 can match only at the start, so this is a prefix test. The message has
    // the full path here, while the one on the screen has the bare file name.
    EXPECT_EQ(run.err.rfind("velzor: " + init.file + c.message, 0), 0u) << run.err;
  }
  const ProgramRun missing = runVelzor("{screen}", {"--init=/nonexistent/start.init"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "velzor: --init=/nonexistent/start.init: cannot be read (No such file or directory)\n");
}

}  // namespace
}  // namespace velzor::test
