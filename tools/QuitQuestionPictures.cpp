// Draws the question asked on quitting in the first week: opened on the first day, when nothing
// has worked yet ("Get Help"), and later in the week with another answer and a comment ("Send and
// Quit").
// Usage: QuitQuestionPictures OUTPUT-FOLDER

#include <cstdio>
#include <filesystem>

#include "desktop/ViewSearch.h"
#include "shell/QuitQuestion.h"
#include "tools/PictureDesk.h"

using namespace velmora;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: QuitQuestionPictures OUTPUT-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  tools::PictureDesk desk;

  QuitQuestion firstDay(desk.windows, true);
  firstDay.alert->runModal([](ModalResponse) {});
  auto& help = *dynamic_cast<desktop::HeadlessAlert&>(*firstDay.alert).window();
  bool saved = desk.windows.saveWindowPng(help, folder / "quit-question-get-help.png", 2);

  QuitQuestion later(desk.windows, false);
  later.alert->runModal([](ModalResponse) {});
  auto& send = *dynamic_cast<desktop::HeadlessAlert&>(*later.alert).window();
  desktop::findButton(*send.contentView(), "It conflicts with shortcuts I use")->performClick();
  send.makeFirstResponder(later.text.get());
  send.type("I use Option for accented letters");
  saved = desk.windows.saveWindowPng(send, folder / "quit-question-send-and-quit.png", 2) && saved;
  desk.display.setAppearance(Appearance::dark);
  saved = desk.windows.saveWindowPng(send, folder / "quit-question-dark.png", 2) && saved;
  if (!saved) {
    std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
