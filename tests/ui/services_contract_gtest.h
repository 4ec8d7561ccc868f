// The services contract as GoogleTest cases, one per contract case:
//   TEST_P(ServicesContractTest, Holds) { Run({OpenSomeDriver}); }
//   INSTANTIATE_TEST_SUITE_P(Some, ServicesContractTest,
//                            ::testing::ValuesIn(ServicesContract()), ContractCaseName);
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/ui/services_contract.h"

namespace varnoth {

class ServicesContractTest : public ::testing::TestWithParam<ContractCase> {
 protected:
  void Run(const ContractTarget& target) const {
    GetParam().run(target, [](const std::string& what) { ADD_FAILURE() << what; });
  }
};

inline void PrintTo(const ContractCase& contractCase, std::ostream* out) {
  *out << contractCase.name;
}

inline std::string ContractCaseName(const ::testing::TestParamInfo<ContractCase>& info) {
  return info.param.name;
}

}  // namespace varnoth
