// ВЫЗОС and ОС on the simulated machine with the OS images of sim/images: the boot parameters,
// the boot to the greeting, the OS's tables on frames 40-44 and 61, every failing boot; and the
// built-in programs of ПП.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/main_loop.h"
#include "link/latches.h"
#include "programs/os_boot.h"
#include "tests/support/sim_images.h"
#include "tests/support/simulated_console.h"

namespace velzor {
namespace {

using test::operator""_cp;

// A console on the simulator with the OS image and its failing variants on drive E:.
struct BootConsole : test::SimulatedConsole {
  // The variants share the file name serwis.tst and differ in their directory, so a test chooses
  // one by setting osPathPrefix alone.
  BootConsole() {
    pc.files.files["e:serwis.tst"] = test::assembledImage("serwis.lst");
    for (const char* variant : {"fail27", "fail30", "fail32", "fail33", "fail35", "fail39"}) {
      pc.files.files["e:" + std::string(variant) + "/serwis.tst"] = test::assembledImage(std::string(variant) + "/serwis.lst");
    }
    // Time moves 10 ms with each idle poll of the keyboard, so waits inside the boot can run out
    // without real delays. The lambda holds this, so a BootConsole must stay where it was
    // constructed.
    pc.keyboard.onIdlePoll = [this] { pc.clock.advanceHundredths(1); };
  }
  // Main loop passes until done() holds; false when it never did.
  bool runUntil(const std::function<bool()>& done, int passes = 20000) {
    // The condition is tested before each pass and once more after the last, so a state that
    // already holds costs no pass. The limit on passes turns a boot that hangs into a failed test.
    for (int i = 0; i < passes && !done(); ++i) mainLoopPass(console);
    return done();
  }
  bool greeted() { return row(25).find("Здравствуйте!"_cp) != std::string::npos; }
  // Gives the 64 data bits alone, without whatever else memory keeps with a word.
  uint64_t word(uint32_t address) { return machine.machine().memory.read(address).data; }
};

class OsBoot : public ::testing::Test, public BootConsole {};

TEST_F(OsBoot, ВызосBootsToTheGreetingWithTheVersion) {
  // A test program left in memory from address 1 on does not stand in the boot's way.
  pc.files.files["pe.tst"] = test::assembledImage("PE.lst");
  enter("ЗАГ pe"_cp);
  enter("ВЫЗОС"_cp);
  EXPECT_EQ(row(24, 5, 40), "Вызов ОС ТОРВИК: NУ=0; NМ=1; NВ=1;"_cp);
  EXPECT_EQ(row(24, 68), " ЧТ ОС с МД"_cp);
  // bootState is 1 from the accepted directive until the boot has ended, and 0 afterwards whether
  // it succeeded or failed. Tests that wait for 0 therefore need the greeting or a message to tell
  // the two apart.
  EXPECT_EQ(console.monitor.bootState, 1);
  ASSERT_TRUE(runUntil([&] { return greeted(); }));
  EXPECT_EQ(row(25, 12, 50), " Здравствуйте! ОС ТОРВИК  версия 153"_cp);
  EXPECT_EQ(console.monitor.bootState, 0);
  EXPECT_TRUE(console.monitor.osRunning);
  EXPECT_EQ(word(0), 0x928E9082888A3533u) << "ТОРВИК53, the OS name with its version, in word 0";
  EXPECT_EQ(row(24, 69, 77), "ТОРВИК153"_cp);
  ASSERT_TRUE(runUntil([&] { return !console.monitor.osSignalWatch; })) << "the OS raises С";
  EXPECT_EQ(row(25, 68, 68), "С"_cp);
  // NВ stands from bit 40 and NМ from bit 16; both are 1 by default. NУ goes to kDeviceWord by
  // itself.
  EXPECT_EQ(word(kBootWord), uint64_t{1} << 40 | uint64_t{1} << 16);
  EXPECT_EQ(word(kDeviceWord), 0u);
}

// The letters and their numbers go to words 10 and 11; a value stays for later boots.
TEST_F(OsBoot, BootParametersGoToWordsTenAndEleven) {
  struct Case {
    std::string line;
    uint64_t bootWord;
    uint64_t deviceWord;
    std::string shown;
    bool stages;  // the АК stop and the boot state machine
  };
  // The order of the cases matters, since they run on one console and omitted letters keep their
  // earlier values: ВЫЗОС after У3М2 still boots with 3 and 2. Numbers are decimal, and У keeps
  // the low byte, so 300 becomes 300 - 256 = 44. Р sets bit 63 for its own boot, and the next line
  // no longer has it.
  const Case cases[] = {
      {"ОС У3М2"_cp, uint64_t{1} << 40 | uint64_t{2} << 16, 3, "NУ=3; NМ=2; NВ=1;"_cp, true},
      {"ВЫЗОС"_cp, uint64_t{1} << 40 | uint64_t{2} << 16, 3, "NУ=3; NМ=2; NВ=1;"_cp, true},
      {"ОС У300 В 7"_cp, uint64_t{7} << 40 | uint64_t{2} << 16, 44, "NУ=44; NМ=2; NВ=7;"_cp, true},
      {"ОС Р"_cp, uint64_t{1} << 63 | uint64_t{7} << 40 | uint64_t{2} << 16, 44, "NУ=44; NМ=2; NВ=7;"_cp, true},
      {"ОС М"_cp, uint64_t{7} << 40, 44, "NУ=44; NМ=0; NВ=7;"_cp, true},  // no digits give 0
      {"ОС О"_cp, uint64_t{7} << 40, 44, "NУ=44; NМ=0; NВ=7;"_cp, false},
  };
  for (const auto& c : cases) {
    // The boot state and the latch bit are cleared before each line; otherwise a value left by the
    // previous case would satisfy the checks, and the line without stages could not be told from
    // the others.
    console.monitor.bootState = 0;
    clearLatchBits(machine, console.latches, 2, 0x01);
    enter(c.line);
    EXPECT_EQ(word(kBootWord), c.bootWord) << c.line;
    EXPECT_EQ(word(kDeviceWord), c.deviceWord) << c.line;
    EXPECT_EQ(row(24, 22, 40), c.shown) << c.line;
    EXPECT_EQ(console.monitor.bootState, c.stages ? 1 : 0) << c.line;
    EXPECT_EQ((controlShadowByte(console.latches, 2) & 0x01) != 0, c.stages) << c.line;
    EXPECT_TRUE(machine.machine().running()) << c.line;
  }
}

TEST_F(OsBoot, AnUnknownLetterEndsTheDirectiveBeforeAnythingIsLoaded) {
  enter("ОС У5Х"_cp);
  EXPECT_EQ(row(24, 5, 27), "несуществующий паp-p:Х"_cp);
  EXPECT_TRUE(pc.files.opened.empty());
  EXPECT_EQ(word(kDeviceWord), 0u);
  // The letters are stored as they are read, while the memory words are written later. The unknown
  // letter comes between the two, so У is already 5 here although kDeviceWord is still 0.
  EXPECT_EQ(console.boot.u, 5) << "the values read before it are stored";
  EXPECT_FALSE(machine.machine().running());
}

TEST_F(OsBoot, AnImageThatCannotBeLoadedStartsNothing) {
  struct Case {
    std::string prefix;
    std::string opened;
  };
  // The prefix is joined to serwis and then goes through the file name rule. The dots in the
  // second prefix suppress the extension, so that file is opened without .tst.
  const Case cases[] = {{"d:", "d:serwis.tst"}, {"..\\os\\", "..\\os\\serwis"}};
  for (const auto& c : cases) {
    BootConsole t;
    t.console.paths.osPathPrefix = c.prefix;
    t.enter("ВЫЗОС"_cp);
    EXPECT_EQ(t.pc.files.opened, std::vector<std::string>{c.opened});
    EXPECT_EQ(t.row(24, 20), c.opened + " : No such file or directory");
    EXPECT_EQ(t.console.monitor.bootState, 0);
    EXPECT_FALSE(t.machine.machine().running());
    // The boot words are written after the image has loaded, so a failed load leaves them as they
    // were.
    EXPECT_EQ(t.word(kBootWord), 0u);
  }
}

// Each failing image ends the boot with its message at row 24, column 40.
TEST_F(OsBoot, EveryFailingBootShowsItsMessage) {
  struct Case {
    const char* variant;
    std::string message;
  };
  const Case cases[] = {
      {"fail27", "Ошибка номера уст-ва"_cp}, {"fail30", "Включи или проверь Уa"_cp},
      {"fail32", "Контр. сумма не совп."_cp}, {"fail33", "Ошибка обмена блока"_cp},
      {"fail35", "На Уa не 2053"_cp},          {"fail39", "Много ошибок"_cp},
  };
  for (const auto& c : cases) {
    BootConsole t;
    t.console.paths.osPathPrefix = std::string("e:") + c.variant + "/";
    t.enter("ВЫЗОС У10"_cp);
    // The entered directive has already set bootState to 1 if the image was loaded, so reaching 0
    // means the boot came to its end. The two checks below show that it ended with the message and
    // without a greeting.
    ASSERT_TRUE(t.runUntil([&] { return t.console.monitor.bootState == 0; })) << c.variant;
    EXPECT_EQ(t.row(24, 40, 66), c.message) << c.variant;
    EXPECT_FALSE(t.greeted()) << c.variant;
  }
}

TEST_F(OsBoot, FramesFortyToFortyFourListTheOsVariables) {
  enter("ВЫЗОС"_cp);
  ASSERT_TRUE(runUntil([&] { return greeted(); }));
  struct Case {
    int frame;
    int pageDowns;  // frame 42's page: the task whose values it shows
    std::vector<std::string> names;
    // Entries start at row 2, so 2 is the first name in the list and 6 the fifth.
    int valueRow;
    std::string value;  // the value of that row
  };
  const Case cases[] = {
      {40, 0, {"ВЕРСИЯ"_cp, "ЗАПРОС"_cp, "ЗАГРУЗКА"_cp, "СТРАНИЦЫ"_cp, "УСТР.ЗАГ"_cp, "ЗАДАЧИ"_cp}, 2,
       "0 000 000 000 000 000 002 403"},
      {41, 0, {"МД0"_cp, "МД1"_cp, "МЛ0"_cp, "АЦП"_cp, "ТЕРМИНАЛ"_cp}, 6, "0 000 000 000 000 000 000 004"},
      {42, 2, {"ИМЯ"_cp, "СОСТОЯН"_cp, "ПРИОРИТ"_cp, "ПАМЯТЬ"_cp, "ВРЕМЯ"_cp}, 4, "0 000 000 000 000 000 000 010"},
      {43, 0, {"ВСЕГО"_cp, "ЯДРО"_cp, "БУФЕРЫ"_cp, "ЗАДАЧИ"_cp, "СВОБОДНО"_cp}, 2, "0 000 000 000 000 004 000 000"},
      {44, 0, {"ПРЕРЫВ"_cp, "ОБМЕНЫ"_cp, "ОШИБКИ"_cp, "ПОВТОРЫ"_cp}, 2, "0 000 000 000 000 000 030 071"},
  };
  for (const auto& c : cases) {
    enter("К "_cp + std::to_string(c.frame));
    for (int i = 0; i < c.pageDowns; ++i) {
      pc.keyboard.type({test::kKeyPgDn});
      // Waits until the main loop has taken the key, so that a second PgDn finds the page the
      // first one turned to, and the rows are read after the last.
      runUntil([&] { return pc.keyboard.keys.empty(); });
    }
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(row(2 + static_cast<int>(i), 1, 8), c.names[i]) << c.frame;
    EXPECT_EQ(row(2 + static_cast<int>(c.names.size())), "") << "frame " << c.frame << " ends after its last entry";
    const std::string valueRow = row(c.valueRow);
    // The value is what follows the last colon of the row, so the columns in front of it need not
    // be counted.
    EXPECT_EQ(valueRow.substr(valueRow.rfind(':') + 1), c.value) << c.frame;
  }
}

// Frame 61 reads the stop code and module from РК and the name and message from the module table.
TEST_F(OsBoot, FrameSixtyOneShowsTheStopFromTheOsTables) {
  enter("ВЫЗОС"_cp);
  ASSERT_TRUE(runUntil([&] { return greeted() && !console.monitor.osSignalWatch; }));
  struct Case {
    // The low four bits are the stop code and the next four select the module: 0x11 is code 1 in
    // module 1, ДИСК, and 0x20 is code 0 in module 2, ЛЕНТА.
    uint8_t rk50;  // module low bits and code; 0x51 stays 0x78
    std::string box;
    std::string message;
  };
  const Case cases[] = {
      {0x00, "ОСТАНОВ  0   В МОДУЛЕ \" ЯДРО     \" ОС ТОРВИК"_cp, "СИСТЕМА РАБОТАЕТ, ОСТАНОВА НЕТ"_cp},
      {0x03, "ОСТАНОВ  3   В МОДУЛЕ \" ЯДРО     \" ОС ТОРВИК"_cp,
       "НЕ ХВАТАЕТ ПАМЯТИ ПОД БУФЕРЫ. ДАЙ У0 И ВЫЗОС С МЕНЬШИМ NМ"_cp},
      {0x11, "ОСТАНОВ  1   В МОДУЛЕ \" ДИСК     \" ОС ТОРВИК"_cp, "МД НЕ ГОТОВ. ВКЛЮЧИ НАКОПИТЕЛЬ И ДАЙ П"_cp},
      {0x20, "ОСТАНОВ  0   В МОДУЛЕ \" ЛЕНТА    \" ОС ТОРВИК"_cp, "КОНЕЦ ЛЕНТЫ НА МЛ. СМЕНИ КАТУШКУ И ДАЙ П"_cp},
  };
  // Halted first, so that no further OS instruction runs between setting the registers and drawing
  // the frame. An empty answer from command() means it was accepted.
  ASSERT_EQ(machine.command("halt"), "");
  for (const auto& c : cases) {
    ASSERT_EQ(machine.command("reg 0x50 0 " + std::to_string(c.rk50)), "");
    ASSERT_EQ(machine.command("reg 0x51 0 0x78"), "");
    enter("К 61"_cp);
    EXPECT_EQ(row(3, 20, 63), c.box) << int{c.rk50};
    EXPECT_EQ(row(8, 2, 79), " " + c.message) << int{c.rk50} << ": each message covers the one before";
  }
  // A module without messages: the frame drawn afresh shows none.
  ASSERT_EQ(machine.command("reg 0x50 0 0x30"), "");
  enter("К 0"_cp);
  enter("К 61"_cp);
  EXPECT_EQ(row(3, 20, 63), "ОСТАНОВ  0   В МОДУЛЕ \" ПЕЧАТЬ   \" ОС ТОРВИК"_cp);
  EXPECT_EQ(row(8, 2, 79), "");
}

// A request word makes the OS stop with its own stop, which the stop report shows on frame 61.
TEST_F(OsBoot, TheOsStopsOnRequestAndTheStopReportShowsFrame61) {
  enter("ВЫЗОС"_cp);
  ASSERT_TRUE(runUntil([&] { return greeted() && !console.monitor.osSignalWatch; }));
  // The OS polls this word while it runs. It clears the word when it takes the request, which the
  // check for 0 further down relies on.
  ASSERT_EQ(machine.command("mem 0o6000005 1"), "");
  ASSERT_TRUE(runUntil([&] { return row(25, 1, 13) == "Причина: СТОП"_cp; }));
  EXPECT_EQ(console.frameDisplay.lastShownFrame, 61);
  EXPECT_EQ(row(3, 20, 63), "ОСТАНОВ  1   В МОДУЛЕ \" ЯДРО     \" ОС ТОРВИК"_cp);
  EXPECT_EQ(row(8, 3, 79), "ОСТАНОВ ПО ЗАПРОСУ ОПЕРАТОРА. ДЛЯ ПРОДОЛЖЕНИЯ ДАЙ П"_cp);
  EXPECT_EQ(word(06000005), 0u) << "the request is taken";
  enter("П"_cp);
  // Gives the OS time to stop again; running after a hundred passes shows that П really resumed it
  // and that the request did not take effect twice.
  for (int i = 0; i < 100; ++i) mainLoopPass(console);
  EXPECT_TRUE(machine.machine().running()) << "the system goes on";
}

TEST_F(OsBoot, ППWritesABuiltinProgramFromAddressOne) {
  struct Case {
    std::string line;
    std::vector<uint64_t> words;  // the first and the last word the program has
    // The program starts at address 1, so its last address is also its length. The screen shows it
    // in octal: 25 appears as 31.
    uint32_t last;
    bool starts;
    std::string title;
    std::string bounds;
  };
  const Case cases[] = {
      {"ПП 1"_cp, {0x03F1F4A013C3FFFF, 0x1300000003F07000}, 3, true, "Зп. 0 по физ.адpесу"_cp,
       "нач.пп = 1; кон.пп = 3; (8)"_cp},
      {"ПП 10"_cp, {0x0080001513CFFFE1, 0x45532B9056766362}, 25, true, "Топ2"_cp,
       "нач.пп = 1; кон.пп = 31; (8)"_cp},
      {"ПП 12"_cp, {0x0480000303F0649C, 0x8202804000000000}, 6, false, "Чт.с МЛ0: Дай У0, АР"_cp,
       "нач.пп = 1; кон.пп = 6; (8)"_cp},
      {"ПП 15"_cp, {0x0480000703F0649C, 0x0008040000000004}, 7, false, "Чт.с МЛ0: Дай У0, АР"_cp,
       "нач.пп = 1; кон.пп = 7; (8)"_cp},
  };
  for (const auto& c : cases) {
    BootConsole t;
    // Set beforehand so that the check for false at the end shows that ПП itself clears it.
    t.console.monitor.osRunning = true;
    t.enter(c.line);
    EXPECT_EQ(t.word(1), c.words.front()) << c.line;
    EXPECT_EQ(t.word(c.last), c.words.back()) << c.line;
    // The word after the last must still be 0, which catches a program written with too great a
    // length.
    EXPECT_EQ(t.word(c.last + 1), 0u) << c.line;
    EXPECT_EQ(t.machine.machine().running(), c.starts) << c.line;
    // The strings are in a code page with one byte per character, so size() is also the number of
    // columns the title takes from column 5.
    EXPECT_EQ(t.row(24, 5, 4 + static_cast<int>(c.title.size())), c.title) << c.line;
    EXPECT_EQ(t.row(25), c.bounds) << c.line;
    EXPECT_EQ(t.row(24, 69), c.line) << "the command line in the program-name field";
    EXPECT_EQ(t.console.selection.listingAddress, 1u);
    EXPECT_FALSE(t.console.monitor.osRunning);
  }
}

TEST_F(OsBoot, ППRefusesNumbersThatNameNoProgram) {
  // 14 lies in a gap of the numbering, between the valid 12 and 15. 0 and 16 lie just outside it,
  // and 99999 does not fit in 16 bits, so a number cut to that width must not pass for another
  // one.
  for (const char* n : {"0", "14", "16", "99999"}) {
    BootConsole t;
    t.enter("ПП "_cp + n);
    EXPECT_EQ(t.row(25), "Невеpный диапазон в 1-ом паp-pе"_cp) << n;
    EXPECT_EQ(t.word(1), 0u) << n;
    EXPECT_FALSE(t.machine.machine().running()) << n;
  }
}

}  // namespace
}  // namespace velzor
