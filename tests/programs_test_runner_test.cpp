// Directive Т on the simulated machine with the test programs of sim/images: the lists, their
// ranges, repetition and parameters, the messages, the wait loop that keeps the console at
// the operator's service, and the accumulated time.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/console_services.h"
#include "programs/test_runner.h"
#include "tests/support/sim_images.h"
#include "tests/support/simulated_console.h"

namespace velzor {
namespace {

using test::operator""_cp;

// Thrown from the keyboard to end a run that would go on for ever.
struct RunStopped {};

// No run of these tests takes more than a few seconds of virtual time; one that does has missed
// an end stop and would wait for ever.
constexpr long long kLongestRunHundredths = 60 * 100;

// A console on the simulator with the test programs on drive E:.
struct RunnerConsole : test::SimulatedConsole {
  RunnerConsole() {
    for (const TestProgram& program : kTestProgramTable) {
      const std::string file(program.file);
      pc.files.files["e:" + file + ".TST"] = test::assembledImage(file + ".lst");
    }
    // No image stays in the buffer, so every run of a test opens its file.
    console.transfer.transferBufferWords = 3;
    allocateTransferBuffer(console.transfer, console);
    pc.keyboard.onIdlePoll = [this] {
      pc.clock.advanceHundredths(1);
      if (atIdle) atIdle();
      if (pc.clock.hundredths > kLongestRunHundredths) {
        ADD_FAILURE() << "the run went on for " << kLongestRunHundredths / 100
                      << " s of virtual time: a test's end stop was missed";
        throw RunStopped{};
      }
    };
  }

  // The tests run so far, in order, by number.
  std::vector<int> testsRun() const {
    std::vector<int> numbers;
    for (const std::string& name : pc.files.opened) {
      for (size_t i = 0; i < kTestProgramTable.size(); ++i) {
        if (name == "e:" + std::string(kTestProgramTable[i].file) + ".TST") numbers.push_back(static_cast<int>(i) + 1);
      }
    }
    return numbers;
  }
  // Ends the run once count tests have been started.
  void stopAfter(size_t count) {
    atIdle = [this, count] {
      if (testsRun().size() > count) throw RunStopped{};
    };
  }
  // The last runner message on the status rows, from "ЗСТ-0" to the clocks after it.
  std::string message() {
    for (int r : {25, 24}) {
      const std::string text = row(r);
      const size_t at = text.find("ЗСТ-0"_cp);
      if (at != std::string::npos) return text.substr(at, text.find("   ", at) - at);
    }
    return "";
  }
  // A message that line feeds on row 25 have scrolled up into the frame area counts too.
  bool screenHolds(const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  uint64_t word(uint32_t address) { return machine.machine().memory.read(address).data; }

  std::function<void()> atIdle;
};

class TestRunner : public ::testing::Test, public RunnerConsole {};

TEST_F(TestRunner, TheDefaultListRunsTestsOneToThirteenAndTwentyThenShowsFrame39) {
  enter("Т"_cp);
  EXPECT_EQ(testsRun(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20}));
  EXPECT_EQ(console.frameDisplay.lastShownFrame, 39);
  EXPECT_EQ(row(2, 15), "ПРОПУСКНАЯ СПОСОБНОСТЬ БАЙТОВЫХ КАНАЛОВ (МБАЙТ/С)"_cp);
  EXPECT_EQ(row(15, 1, 20), "   8         1.04"_cp) << "ПСК's figures, as it left them";
  EXPECT_EQ(row(25, 1, 4), "Есть"_cp);
  EXPECT_FALSE(console.testRun.defaultListAvailable);
}

// Each of the twenty programs ends at its end-of-test halt within a short machine time: the
// runner then starts its next run (after test 20 it ends the run instead).
TEST_F(TestRunner, EveryTestProgramEndsSoonAtItsEndStop) {
  for (int n = 1; n <= 20; ++n) {
    RunnerConsole t;
    t.stopAfter(1);
    try {
      t.enter("Т "_cp + std::to_string(n));
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(t.testsRun(), (n == 20 ? std::vector<int>{20} : std::vector<int>{n, n})) << n;
    EXPECT_EQ(t.console.testRun.currentTest, n);
    EXPECT_LT(t.pc.clock.hundredths, 10) << "test " << n << " ran for less than 0.1 s";
  }
}

// Lists that repeat until the operator intervenes: the first tests of the run, in order.
TEST_F(TestRunner, NumberedListsRepeat) {
  struct Case {
    std::string list;
    std::vector<int> first;
  };
  const Case cases[] = {
      {"Т 3-5"_cp, {3, 4, 5, 3, 4, 5, 3}},
      {"Т 5-5"_cp, {5, 5, 5, 5}},
      {"Т 0-2"_cp, {}},  // item 0 is no test: message 06 before anything runs
      {"Т 1,,2,"_cp, {1, 2, 1, 2}},
      {"Т 2-4-6"_cp, {2, 3, 4, 5, 6, 2}},
      {"Т 19-20,1"_cp, {19, 20}},  // test 20 ends the run
  };
  for (const auto& c : cases) {
    RunnerConsole t;
    t.stopAfter(c.first.size());
    try {
      t.enter(c.list);
    } catch (const RunStopped&) {
    }
    const std::vector<int> run = t.testsRun();
    EXPECT_EQ(std::vector<int>(run.begin(), run.begin() + static_cast<long>(std::min(run.size(), c.first.size()))),
              c.first)
        << c.list;
  }
}

// With parameters the part before the "/" is the beginning of a name: the first name of the
// table that begins so runs, with the parameters.
TEST_F(TestRunner, ANamedItemWithParametersNeedsOnlyTheNamesBeginning) {
  struct Case {
    std::string list;
    int test;
    std::string started;
  };
  const Case cases[] = {
      {"Т Ч/1/"_cp, 7, "ЗСТ-000: Выполняется пpогpамма 7=ЧАС"_cp},
      {"Т ЧП/1/"_cp, 12, "ЗСТ-000: Выполняется пpогpамма 12=ЧПК"_cp},
      {"Т ЧЛ/1/"_cp, 9, "ЗСТ-000: Выполняется пpогpамма 9=ЧЛ"_cp},
      {"Т П/1/"_cp, 1, "ЗСТ-000: Выполняется пpогpамма 1=ПЭ"_cp},
      {"Т ПУ/1/"_cp, 19, "ЗСТ-000: Выполняется пpогpамма 19=ПУЛЬТ"_cp},
      {"Т ПУЛЬТ/1/"_cp, 19, "ЗСТ-000: Выполняется пpогpамма 19=ПУЛЬТ"_cp},
  };
  for (const auto& c : cases) {
    RunnerConsole t;
    t.enter(c.list);
    EXPECT_EQ(t.testsRun(), std::vector<int>{c.test}) << c.list << ": one pass";
    EXPECT_TRUE(t.screenHolds(c.started)) << c.list;
    EXPECT_EQ(t.word(0777777), 1u) << c.list;
    EXPECT_EQ(t.word(0777775), 1u) << c.list;
  }
}

// Each list error ends the run with its message; the items before a bad one have run.
TEST_F(TestRunner, ListErrorsEndTheRunWithTheirMessages) {
  struct Case {
    std::string list;
    std::vector<int> run;
    std::string message;
  };
  const std::string parameterError = "ЗСТ-008: Ошибка в паpаметpе пpогpаммы:"_cp;
  const Case cases[] = {
      {"Т 21"_cp, {}, "ЗСТ-006: Задан неизвестный номеp пpогpаммы"_cp},
      {"Т 3,0"_cp, {3}, "ЗСТ-006: Задан неизвестный номеp пpогpаммы"_cp},
      {"Т Х"_cp, {}, "ЗСТ-007: Задано неизвестное имя пpогpаммы"_cp},
      {"Т 1, 2"_cp, {1}, "ЗСТ-007: Задано неизвестное имя пpогpаммы"_cp},
      {"Т Ч"_cp, {}, "ЗСТ-007: Задано неизвестное имя пpогpаммы"_cp},  // without parameters, a name is whole
      {"Т ЧАСЫ/1/"_cp, {}, "ЗСТ-007: Задано неизвестное имя пpогpаммы"_cp},
      {"Т /1/"_cp, {}, "ЗСТ-007: Задано неизвестное имя пpогpаммы"_cp},
      {"Т 5/18/"_cp, {}, parameterError + " 5=УУ"_cp},
      {"Т 5/1-7/"_cp, {}, parameterError + " 5=УУ"_cp},  // a "-" among parameters is no range
      {"Т 5-3"_cp, {}, parameterError + " невеpный диапазон"_cp},
      {"Т 22-3"_cp, {}, parameterError + "N теста пеpед '-' > допуст."_cp},
      {"Т 3-21"_cp, {}, parameterError + "N теста после '-' > допуст."_cp},
      {"Т 1/2"_cp, {}, parameterError + "нечетное кол-во'/'"_cp},
      {"Т 1-20,1-20"_cp, {}, parameterError + " список > 79 знаков"_cp},
  };
  for (const auto& c : cases) {
    RunnerConsole t;
    t.stopAfter(c.run.size() + 1);
    t.enter(c.list);
    EXPECT_EQ(t.testsRun(), c.run) << c.list;
    EXPECT_EQ(t.message(), c.message) << c.list;
  }
}

// The refusal of a list too long is the console's own message: it ends before column 67, where
// row 25 keeps its marks.
TEST_F(TestRunner, TheListLengthMessageEndsBeforeTheMarks) {
  enter("Т 1-20,1-20"_cp);
  EXPECT_EQ(row(25, 10, 66), "ЗСТ-008: Ошибка в паpаметpе пpогpаммы: список > 79 знаков"_cp);
  EXPECT_EQ(row(25, 67), "");
}

// The longest expansion that fits is run; one more character is refused.
TEST_F(TestRunner, TheExpandedListIsBoundedAtSeventyNineCharacters) {
  struct Case {
    std::string list;  // expands to 79 and to 80 characters
    bool runs;
  };
  const Case cases[] = {{"Т 1-20,1-12,1"_cp, true}, {"Т 1-20,1-12,12"_cp, false}};
  for (const auto& c : cases) {
    RunnerConsole t;
    t.stopAfter(1);
    bool ran = false;
    try {
      t.enter(c.list);
    } catch (const RunStopped&) {
      ran = true;
    }
    EXPECT_EQ(ran, c.runs) << c.list;
    if (ran) {
      EXPECT_EQ(t.console.testRun.expandedList.size(), kExpandedListLength);
    }
  }
}

TEST_F(TestRunner, ParametersGoToTheTopOfMemory) {
  enter("Т ЧАС/1,,17/"_cp);
  EXPECT_EQ(testsRun(), std::vector<int>{7}) << "a named test makes one pass";
  EXPECT_EQ(word(0777777), 3u);
  EXPECT_EQ(word(0777776), 1u);
  EXPECT_EQ(word(0777775), 1u);
  EXPECT_EQ(word(0777774), 0u);
  EXPECT_EQ(word(0777772), 1u);
  EXPECT_EQ(word(0777771), 15u);
  EXPECT_EQ(console.selection.listingAddress, 0777771u);
  EXPECT_EQ(row(25, 1, 4), "Есть"_cp);
}

TEST_F(TestRunner, ParameterValuesKeepTheirLast64Bits) {
  struct Case {
    const char* digits;
    uint64_t value;
  };
  const Case cases[] = {
      {"7777777777777777777777", 0xFFFFFFFFFFFFFFFFu},   // 22 digits: the first gives bit 63
      {"2000000000000000000000", 0},                     // ... its lowest bit only
      {"17777777777777777777777", 0xFFFFFFFFFFFFFFFFu},  // a 23rd digit is ignored
      {"0", 0},
  };
  for (const auto& c : cases) {
    RunnerConsole t;
    t.enter("Т ПЭ/"_cp + c.digits + "/");
    EXPECT_EQ(t.word(0777775), c.value) << c.digits;
    EXPECT_EQ(t.word(0777777), 1u) << c.digits;
  }
}

// The count word says 0 without parameters, and a test without them leaves earlier values be.
TEST_F(TestRunner, ATestWithoutParametersFindsACountOfZero) {
  enter("Т ЧАС/5/"_cp);
  enter("Т ЧАС"_cp);
  EXPECT_EQ(word(0777777), 0u);
  EXPECT_EQ(word(0777775), 5u);
}

// ОП fails when its parameter 1 is not 0: the runner waits on the halt, which is no end of test.
TEST_F(TestRunner, AFailingTestKeepsTheRunnerWaitingUntilАТLine) {
  int idle = 0;
  atIdle = [&] {
    if (++idle == 300) pc.keyboard.type("Т0\r"_cp);
    if (idle > 1000) throw RunStopped{};
  };
  EXPECT_THROW(enter("Т ОП/1/,ПЭ"_cp), RunStopped);
  // ОП halted at its fault and was waited on until Т0 restarted the list; ПЭ never came.
  EXPECT_EQ(testsRun(), (std::vector<int>{3, 3}));
  EXPECT_EQ(machine.machine().registers.readField(imap::kRk), 0x03F07013u);
}

// A continuous test is waited on after its end stop until the operator types a Т line.
TEST_F(TestRunner, ContinuousTestsWaitForАТLine) {
  int idle = 0;
  atIdle = [&] {
    ++idle;
    if (idle == 200) {
      EXPECT_EQ(testsRun(), std::vector<int>{7}) << "ЧАС has long ended, and the runner still waits";
      pc.keyboard.type("Т4"_cp + "\r");
    }
    if (testsRun().size() >= 3) throw RunStopped{};
  };
  EXPECT_THROW(enter("Т 7С"_cp), RunStopped);
  EXPECT_EQ(testsRun(), (std::vector<int>{7, 4, 4}));
  EXPECT_EQ(console.testRun.savedList, "4");
}

// Т lines typed during a test act on the run.
TEST_F(TestRunner, ТLinesDuringATestSkipRestartOrReplaceTheRun) {
  struct Case {
    std::string list;
    std::string typed;  // during ОП, which fails at once and is waited on
    std::vector<int> run;
  };
  const Case cases[] = {
      {"Т ОП/1/,ПЭ"_cp, "Т"_cp, {3, 1}},              // on with the next item; the one pass then ends
      {"Т ОП/1/"_cp, "Т"_cp, {3, 3}},                 // a list of one named test is run again
      {"Т ОП/1/,ПЭ"_cp, "Т0"_cp, {3, 3}},             // the list from its first item again
      {"Т ОП/1/,ПЭ"_cp, "Т2"_cp, {3, 2, 2, 2, 2}},    // a new list, numbered, so it repeats
      {"Т ОП/1/,ПЭ"_cp, "Т 2"_cp, {3}},               // a blank and 2: message 07
  };
  for (const auto& c : cases) {
    RunnerConsole t;
    bool typed = false;
    int idle = 0;
    t.atIdle = [&] {
      if (!typed && !t.machine.machine().running()) {
        typed = true;
        t.pc.keyboard.type(c.typed + "\r");
      }
      if (t.testsRun().size() > 4 || ++idle > 1000) throw RunStopped{};
    };
    try {
      t.enter(c.list);
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(t.testsRun(), c.run) << c.typed;
  }
}

int registerEntryLines = 0;
void countRegisterEntryLine(Console&) { ++registerEntryLines; }

// Other lines typed during a test are directives or register entries; their messages stay.
TEST_F(TestRunner, TheConsoleServesTheOperatorWhileATestRuns) {
  registerEntryLines = 0;
  console.upper.registerEntryLine = countRegisterEntryLine;
  int idle = 0;
  std::string directiveMessage;
  atIdle = [&] {
    ++idle;
    if (idle == 10) pc.keyboard.type("СОЗ 100 77 X\r"_cp);
    if (idle == 20) directiveMessage = row(25);
    if (idle == 30) pc.keyboard.type("100/"_cp);
    if (idle == 40) pc.keyboard.type("К 5\r"_cp);
    if (idle == 50) pc.keyboard.type("Т\r"_cp);
    if (idle > 100) throw RunStopped{};
  };
  EXPECT_THROW(enter("Т ОП/1/"_cp), RunStopped);  // ОП fails at once, so the runner waits for the operator
  EXPECT_EQ(directiveMessage, "Паpаметp 2 < паpаметp 1"_cp) << "the dispatcher's message stays";
  EXPECT_EQ(registerEntryLines, 1);
  EXPECT_EQ(console.frameDisplay.lastShownFrame, 5);
  EXPECT_EQ(testsRun(), (std::vector<int>{3, 3})) << "after Т the one named test runs once more";
}

// A run whose end stop never comes (ОП halts at its fault) fails the test that waits for it, with
// a message, once its virtual time is up, instead of spinning until CTest's time-out.
TEST_F(TestRunner, ARunThatMissesItsEndStopFailsWithAMessage) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    EXPECT_THROW(enter("Т ОП/1/"_cp), RunStopped);
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("end stop was missed"), std::string::npos)
      << failures.GetTestPartResult(0).message();
  EXPECT_EQ(pc.clock.hundredths, kLongestRunHundredths + 1);
}

TEST_F(TestRunner, AMissingFileIsReportedAndTheRunEndsAfterThePass) {
  pc.files.files.erase("e:SP.TST");
  enter("Т 1-3"_cp);
  EXPECT_EQ(testsRun(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(screenHolds("ЗСТ-009: Не найден файл пpогpаммы e:SP.TST"_cp));
  EXPECT_TRUE(screenHolds("e:SP.TST : No such file or directory")) << "the load's own report";
  EXPECT_EQ(row(25, 1, 4), "Есть"_cp);
}

TEST_F(TestRunner, TheAccumulatedTimeIsShownAfterEachTest) {
  // ЧАС for 1.25 s (octal 4611320 microseconds) twice: from 0 to 1.25 s, then to 2.5 s.
  enter("Т ЧАС/4611320/,ЧАС/4611320/"_cp);
  EXPECT_EQ(testsRun(), (std::vector<int>{7, 7}));
  EXPECT_EQ(row(25, 60, 66), "0:00:02");
  enter("Т ЧАС/4611320/"_cp);  // from 2.5 s to 3.75 s
  EXPECT_EQ(row(25, 60, 66), "0:00:01") << "a new Т starts the time afresh";
}

TEST_F(TestRunner, АListBeginningWithZeroRepeatsTheLastOne) {
  stopAfter(1);
  EXPECT_THROW(enter("Т 7/1/"_cp), RunStopped);  // numbered, so it would repeat
  stopAfter(3);
  EXPECT_THROW(enter("Т"_cp), RunStopped);  // the default list is no longer offered
  stopAfter(5);
  EXPECT_THROW(enter("Т 0,5"_cp), RunStopped);
  EXPECT_EQ(testsRun(), (std::vector<int>{7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(console.testRun.savedList, "7/1/");
}

}  // namespace
}  // namespace velzor
