// A back end over the window-services interface, built by
// missing_service.cmake: whole it compiles, and with LEAVE_OUT naming one
// member it must not, so that a back end that forgets a service, the
// procedure's handler or a driver action is stopped by the compiler.
#include "ui/dialog_driver.h"
#include "ui/dialog_services.h"

#ifndef LEAVE_OUT
// Implements the three window interfaces with bodies that do nothing, each override behind its own
// number: 1 to 13 for the services, 14 for the procedure's handler, 15 to 24 for the driver. The
// default 0 matches none of them, so the whole file compiles. Leaving out an override of a pure
// virtual member keeps its class abstract, and OpenSomeBackEnd can then no longer create the
// object.
#define LEAVE_OUT 0
#endif

namespace varnoth {

// Each member is marked override, so a changed signature in the interface breaks even the whole
// build. A service added to the interface needs a body and a number of its own here.
class SomeServices final : public DialogServices {
 public:
#if LEAVE_OUT != 1
  void setFieldNumber(int32_t, uint32_t) override {}
#endif
#if LEAVE_OUT != 2
  void setFieldText(int32_t, const std::string&) override {}
#endif
#if LEAVE_OUT != 3
  uint32_t readFieldNumber(int32_t) override { return 0; }
#endif
#if LEAVE_OUT != 4
  void listAppend(int32_t, const std::string&) override {}
#endif
#if LEAVE_OUT != 5
  void listEmpty(int32_t) override {}
#endif
#if LEAVE_OUT != 6
  void listSelect(int32_t, int32_t) override {}
#endif
#if LEAVE_OUT != 7
  int32_t listSelected(int32_t) override { return -1; }
#endif
#if LEAVE_OUT != 8
  std::optional<std::string> listEntryText(int32_t, int32_t) override { return std::nullopt; }
#endif
#if LEAVE_OUT != 9
  void enableControl(int32_t, bool) override {}
#endif
#if LEAVE_OUT != 10
  void sendCommand(int32_t, uint32_t) override {}
#endif
#if LEAVE_OUT != 11
  void postClose() override {}
#endif
#if LEAVE_OUT != 12
  void showMessage(const std::string&, const std::string&) override {}
#endif
#if LEAVE_OUT != 13
  void endDialog(intptr_t) override {}
#endif
};

class SomeProcedure final : public DialogProcedure {
 public:
#if LEAVE_OUT != 14
  intptr_t handle(DialogServices&, uint32_t, uintptr_t) override { return 0; }
#endif
};

class SomeDriver final : public DialogDriver {
 public:
#if LEAVE_OUT != 15
  void pick(int32_t, int32_t) override {}
#endif
#if LEAVE_OUT != 16
  void click(int32_t) override {}
#endif
#if LEAVE_OUT != 17
  void setText(int32_t, const std::string&) override {}
#endif
#if LEAVE_OUT != 18
  void typeText(int32_t, const std::string&) override {}
#endif
#if LEAVE_OUT != 19
  void editList(int32_t, const std::string&) override {}
#endif
#if LEAVE_OUT != 20
  void pressEnter() override {}
#endif
#if LEAVE_OUT != 21
  void pressEscape() override {}
#endif
#if LEAVE_OUT != 22
  void closeWindow() override {}
#endif
#if LEAVE_OUT != 23
  DialogSnapshot snapshot() override { return {}; }
#endif
#if LEAVE_OUT != 24
  void pressListKey(int32_t, int32_t) override {}
#endif
};

// Creating the three objects is what forces the check: an abstract class may be defined without an
// error, but no object of it can be made.
intptr_t OpenSomeBackEnd() {
  SomeServices services;
  SomeProcedure procedure;
  SomeDriver driver;
  driver.pressEnter();
  return procedure.handle(services, MSG_INITDIALOG, 0);
}

}  // namespace varnoth
