// Shared set-up of the control tests: the application object, the program's language files, a
// sound output that records what was played, and wait boxes whose seconds the test ticks itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/waitbox.h"
#include "helpers/language.h"
#include "platform/gui/testharness.h"
#include "platform/system/sound.h"

namespace vdm::controls::testing {

class RecordingSound : public SoundOutput {
 public:
  std::vector<std::string> played;
  bool playAlias(const std::string& alias) override {
    played.push_back(alias);
    return true;
  }
  void tone(int, int) override { played.push_back("tone"); }
};

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    gui::testApp();
    savedLanguage_ = gSprache;
    savedTable_ = gSprachTab;
    gSprachTab = readLanguageTable(std::string(VELDOMAR_DATA_DIR) + "/");
    gSprache = "ger";
    setSoundOutput(&sound);
    // No real second passes during a test unless the test asks for it.
    WAITBOX::setTickIntervalMs(3600 * 1000);
  }
  ~ControlsTest() override {
    setSoundOutput(nullptr);
    gSprache = savedLanguage_;
    gSprachTab = savedTable_;
    WAITBOX::setTickIntervalMs(1000);
  }

  // One second of the countdown, as the box's timer 1 delivers it.
  static void tick(WAITBOX& box, int times = 1) {
    for (int i = 0; i < times; ++i) {
      gui::DispatchEvent event;
      event.message = gui::Message::Timer;
      event.wParam = kWaitBoxTimer;
      box.DISPATCH(event);
    }
  }

  RecordingSound sound;

 private:
  std::string savedLanguage_;
  std::vector<SprachRow> savedTable_;
};

}  // namespace vdm::controls::testing
