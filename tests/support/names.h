// Names of table cases: each case of a TEST_P table carries its name in a
// `name` member, which becomes the last part of the test's name.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}
