// A window that writes down every handler call, for the GUI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/testharness.h"
#include "platform/gui/window.h"

namespace vdm::gui::testing {

template <typename Base>
class Recorder : public Base {
 public:
  using Base::Base;

  std::vector<std::string> calls;
  std::vector<DispatchEvent> dispatched;
  std::vector<KeyEvent> keys;
  std::vector<MouseEvent> mice;
  bool allowClose = true;
  int destroyCount = 0;

  bool DISPATCH(const DispatchEvent& event) override {
    dispatched.push_back(event);
    return Base::DISPATCH(event);
  }
  void TIMER(const TimerEvent& event) override { calls.push_back("TIMER " + std::to_string(event.id)); }
  bool QUERYCLOSE() override {
    calls.push_back("QUERYCLOSE");
    return allowClose;
  }
  void DESTROY() override { ++destroyCount; }
  void BUTTONCLICK(const ControlEvent& event) override { calls.push_back("BUTTONCLICK " + event.name); }
  void LISTBOXSELECT(const ControlEvent& event) override {
    calls.push_back("LISTBOXSELECT " + event.name + " " + event.control->TextValue());
  }
  void EDITCHANGE(const ControlEvent& event) override {
    calls.push_back("EDITCHANGE " + event.name + " " + event.control->TextValue());
  }
  void EDITFOCUSCHANGE(const EditFocusEvent& event) override {
    calls.push_back("EDITFOCUSCHANGE " + event.name + (event.gotFocus ? " in" : " out"));
  }
  void KEYDOWN(const KeyEvent& event) override { keys.push_back(event); }
  void MOUSEBUTTONDOWN(const MouseEvent& event) override { mice.push_back(event); }

  int countDispatched(Message message) const {
    int n = 0;
    for (const DispatchEvent& event : dispatched) n += event.message == message ? 1 : 0;
    return n;
  }
};

// The application object exists before any member of a derived fixture is built.
class GuiTest : public ::testing::Test {
 protected:
  GuiTest() { testApp(); }
};

}  // namespace vdm::gui::testing
