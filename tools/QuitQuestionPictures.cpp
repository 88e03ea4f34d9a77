// Draws the question asked on quitting in the first week: opened on the first day, when nothing
// has worked yet ("Get Help"), and later in the week with another answer and a comment ("Send and
// Quit").
// Usage: QuitQuestionPictures OUTPUT-FOLDER

#include <cstdio>
#include <filesystem>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/InlineExecutor.h"
#include "desktop/PangoFonts.h"
#include "desktop/ViewSearch.h"
#include "desktop/sim/SimulatedDisplaySettings.h"
#include "desktop/sim/SimulatedScreens.h"
#include "shell/QuitQuestion.h"
#include "tools/StillTimers.h"

using namespace velmora;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: QuitQuestionPictures OUTPUT-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  tools::StillTimers timers;
  desktop::InlineExecutor mainThread;
  desktop::SimulatedDisplaySettings display;
  desktop::PangoFonts fonts;
  desktop::SimulatedScreens screens({Screen{{0, 0, 1440, 900}, 1, {0, 0, 1440, 875}}});
  desktop::HeadlessWindowSystem windows(timers, mainThread, display, fonts);
  windows.setScreens(&screens);

  QuitQuestion firstDay(windows, true);
  firstDay.alert->runModal([](ModalResponse) {});
  auto& help = *dynamic_cast<desktop::HeadlessAlert&>(*firstDay.alert).window();
  bool saved = windows.saveWindowPng(help, folder / "quit-question-get-help.png", 2);

  QuitQuestion later(windows, false);
  later.alert->runModal([](ModalResponse) {});
  auto& send = *dynamic_cast<desktop::HeadlessAlert&>(*later.alert).window();
  desktop::findButton(*send.contentView(), "It conflicts with shortcuts I use")->performClick();
  send.makeFirstResponder(later.text.get());
  send.type("I use Option for accented letters");
  saved = windows.saveWindowPng(send, folder / "quit-question-send-and-quit.png", 2) && saved;
  display.setAppearance(Appearance::dark);
  saved = windows.saveWindowPng(send, folder / "quit-question-dark.png", 2) && saved;
  if (!saved) {
    std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
