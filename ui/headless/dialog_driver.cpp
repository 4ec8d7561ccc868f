// The driver record over the in-memory dialog: each action is the
// dialog's own user input.
#include "ui/headless/dialog_driver.h"

#include "ui/headless/dialog_services.h"

namespace varnoth {

namespace {

HeadlessDialog& Self(void* self) { return *static_cast<HeadlessDialog*>(self); }

}  // namespace

DialogDriver OpenHeadlessDriver(const DialogProcedure& procedure) {
  auto* dialog = new HeadlessDialog(MakeHeadlessDialog(procedure));
  OpenHeadlessDialog(*dialog);
  DialogDriver driver;
  driver.self = dialog;
  driver.pick = [](void* self, int32_t id, int32_t index) { UserPick(Self(self), id, index); };
  driver.click = [](void* self, int32_t id) { UserClick(Self(self), id); };
  driver.setText = [](void* self, int32_t id, const std::string& text) {
    UserSetText(Self(self), id, text);
  };
  driver.typeText = [](void* self, int32_t id, const std::string& text) {
    UserTypeText(Self(self), id, text);
  };
  driver.editList = [](void* self, int32_t id, const std::string& text) {
    UserEditList(Self(self), id, text);
  };
  driver.pressListKey = [](void* self, int32_t id, int32_t step) {
    UserListKey(Self(self), id, step);
  };
  driver.pressEnter = [](void* self) { UserPressEnter(Self(self)); };
  driver.pressEscape = [](void* self) { UserPressEscape(Self(self)); };
  driver.closeWindow = [](void* self) { UserClose(Self(self)); };
  driver.snapshot = [](void* self) { return SnapshotHeadless(Self(self)); };
  driver.destroy = [](void* self) { delete &Self(self); };
  return driver;
}

}  // namespace varnoth
