// The window-services contract, written once and played on every back end
// that has a scripted driver, each in its own harness: a recording
// procedure in place of the controller, the services it is handed, and the
// driver's snapshot of what the dialog shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog_driver.h"

namespace varnoth {

struct ContractTarget {
  std::unique_ptr<DialogDriver> (*open)(DialogProcedure& procedure);
  // USER32 as Wine has it reads a sign or a leading tab in a number field,
  // and keeps a list's selection when asked to select past its end; the
  // contract's cases for those are left out there.
  bool keepsSignsAndTabs = true;
  bool outOfRangeSelectClears = true;
};

// What failed, in words; each harness turns it into its own failure.
using ContractFailure = std::function<void(const std::string& what)>;

struct ContractCase {
  const char* name;  // letters, digits and underscores, for every harness's test names
  void (*run)(const ContractTarget& target, const ContractFailure& fail);
};

const std::vector<ContractCase>& ServicesContract();

}  // namespace varnoth
