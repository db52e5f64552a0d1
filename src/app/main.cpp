#include <iostream>

#include "app/CommandLine.h"
#include "app/GameProgram.h"

int main(int argc, char** argv) {
    const CommandLine commandLine = CommandLine::Parse(argc, argv);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            std::cout << CommandLine::HelpText();
            return 0;
        case CommandLine::Action::Version:
            std::cout << "tessilo " << TESSILO_VERSION << "\n";
            return 0;
        case CommandLine::Action::Error:
            std::cerr << "tessilo: " << commandLine.error << "\nTry 'tessilo --help'.\n";
            return 2;
        case CommandLine::Action::Play:
            break;
    }
    return GameProgram::Run(commandLine, std::cout, std::cerr);
}
