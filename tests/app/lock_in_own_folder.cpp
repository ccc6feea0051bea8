// What makes the program the tests' own: its instance lock lies under its own folder, as
// the program's lies under "/", so that a test that starts it meets no lock of the user's
// and the lock's folders go with the test's folder. Set before main, and so before the
// start-up takes the lock; the folder's tmp/, which stands for /tmp, is made here too.
#include "ui/system.h"
#include "ui/testing.h"

namespace {

bool lock_in_own_folder() {
  const std::string folder = ui::executable_folder();
  ui::make_private_folder(folder + "/tmp");
  ui::testing::set_lock_root(folder);
  return true;
}

[[maybe_unused]] const bool lock_root_set = lock_in_own_folder();

}  // namespace
