/*
 * Hands the arguments after the program name to the command line and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "backoffice/app/Cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    dd::backoffice::Cli cli(std::cin, std::cout, std::cerr);
    return cli.run(args);
}
