#include <exception>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "engine/Engine.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowTestScene.h"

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

    engine::Engine engine;
    platform::RegisterWindowTestScene(engine);
    try {
        platform::SdlWindow window(engine);
        engine.SetAudio(std::make_unique<platform::SdlAudio>(engine));
        engine.LoadSceneNow(platform::kWindowTestScene);
        window.Run(commandLine.frames);
        if (!commandLine.screenshot.empty() && !window.SaveScreenshot(commandLine.screenshot)) {
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "tessilo: the game window cannot be opened: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
