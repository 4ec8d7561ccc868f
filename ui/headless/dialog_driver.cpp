// The driver over the in-memory dialog: each action is the dialog's own
// user input.
#include "ui/headless/dialog_driver.h"

#include "ui/headless/dialog_services.h"

namespace varnoth {

namespace {

class HeadlessDriver final : public DialogDriver {
 public:
  // The dialog is opened only once it sits in its member, so the procedure is handed the same
  // object for the opening as for each later action.
  explicit HeadlessDriver(DialogProcedure& procedure) : dialog_(MakeHeadlessDialog(procedure)) {
    OpenHeadlessDialog(dialog_);
  }

  // An action returns after the procedure has handled it and whatever it posted, so a snapshot
  // taken next shows the settled state.
  void pick(int32_t id, int32_t index) override { UserPick(dialog_, id, index); }
  void click(int32_t id) override { UserClick(dialog_, id); }
  void setText(int32_t id, const std::string& text) override { UserSetText(dialog_, id, text); }
  void typeText(int32_t id, const std::string& text) override { UserTypeText(dialog_, id, text); }
  void editList(int32_t id, const std::string& text) override { UserEditList(dialog_, id, text); }
  void pressListKey(int32_t id, int32_t step) override { UserListKey(dialog_, id, step); }
  void pressEnter() override { UserPressEnter(dialog_); }
  void pressEscape() override { UserPressEscape(dialog_); }
  void closeWindow() override { UserClose(dialog_); }
  DialogSnapshot snapshot() override { return SnapshotHeadless(dialog_); }

 private:
  HeadlessDialog dialog_;
};

}  // namespace

// The opening runs inside the constructor, so a message box or an early end from the opening
// already shows in the first snapshot.
std::unique_ptr<DialogDriver> OpenHeadlessDriver(DialogProcedure& procedure) {
  return std::make_unique<HeadlessDriver>(procedure);
}

}  // namespace varnoth
