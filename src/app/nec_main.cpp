#include <iostream>

#include "nec/nec_driver.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    return talvorin_nec_main(argc, argv);
}
