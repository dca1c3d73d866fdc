// Every program the tests start finds its user's settings and recalled lines in a directory of
// the test run's own, never the user's: the tests neither read an operator's settings nor add
// to an operator's recall.
#include <stdlib.h>

#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

struct UserFilesOfTheTests {
  UserFilesOfTheTests() {
    setenv("XDG_CONFIG_HOME", (directory.path / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (directory.path / "state").c_str(), 1);
  }
  TemporaryDirectory directory{"velzor-tests-user"};
};

const UserFilesOfTheTests userFiles;

}  // namespace
}  // namespace velzor::test
