// The process entry: the toolkit's start-up, then the start procedure.
#include "app/start.h"
#include "ui/system.h"

int main(int argc, char** argv) {
  ui::toolkit_startup(argc, argv);
  ui::run_guarded([] { app::MAIN(); });
  return 0;
}
